// Where the workspace picture is copied: columns left to right, each top to bottom,
// anchored at the client area's top-left corner.
#pragma once

#include <vector>

struct TilePos {
    int x;
    int y;
    bool operator==(const TilePos& o) const { return x == o.x && y == o.y; }
};

inline std::vector<TilePos> TileOrigins(int width, int height, int tileWidth, int tileHeight) {
    std::vector<TilePos> tiles;
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0)
        return tiles;
    for (int x = 0; x < width; x += tileWidth)
        for (int y = 0; y < height; y += tileHeight)
            tiles.push_back({x, y});
    return tiles;
}
