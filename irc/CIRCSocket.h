// The socket of one IRC connection: reads arrive through readyRead and are taken at most
// 1023 bytes at a time and cut into complete lines; lines are written as they are given.
// It knows nothing of the protocol or the windows: its connection (IrcConnection) does.
#pragma once

#include "LineFramer.h"

#include <QSslSocket>

#include <string>
#include <vector>

class CIRCSocket : public QSslSocket {
    Q_OBJECT
public:
    explicit CIRCSocket(QObject* parent = nullptr);

    // Reads everything that has arrived and returns its complete lines (each with its line
    // end); an unfinished line is kept for the next read.
    std::vector<std::string> ReadLines();
    // Writes line (never waits).
    void WriteLine(const std::string& line);

private:
    irc::LineFramer m_framer;
};
