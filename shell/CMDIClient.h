// The workspace behind the child windows, tiled with the background picture.
#pragma once

#include <QMdiArea>
#include <QPixmap>

#include <memory>

class CMDIClient : public QMdiArea {
    Q_OBJECT
public:
    explicit CMDIClient(QWidget* parent = nullptr);

    // Loads the picture of bitmap resource id; false when it cannot be loaded, in which
    // case the workspace keeps the platform's colour.
    bool SetBackgroundBitmap(int id);
    bool HasBackground() const { return m_pBitmap && !m_pBitmap->isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QPixmap> m_pBitmap;
};
