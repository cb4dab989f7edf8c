#include "CIRCSocket.h"

#include "CIRCView.h"
#include "Ping.h"
#include "SendCheck.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::string LocalTimeText() {
    return QDateTime::currentDateTime().toString(Qt::TextDate).toStdString();
}

} // namespace

CIRCSocket::CIRCSocket(CIRCView* view) : m_pView(view) {
    connect(this, &QIODevice::readyRead, this, &CIRCSocket::OnReceive);
    m_upkeepTimer.setSingleShot(true);
    connect(&m_upkeepTimer, &QTimer::timeout, this, &CIRCSocket::OnUpkeepTimer);
    // The timer belongs to one connection: once it has ended nothing is paced or pinged.
    connect(this, &QAbstractSocket::disconnected, &m_upkeepTimer, &QTimer::stop);
}

CIRCSocket::~CIRCSocket() = default;

void CIRCSocket::StartUpkeep(const std::string& wantedNick, std::size_t nickLen,
                             irc::ReconnectPlan& plan) {
    m_upkeep = std::make_unique<irc::ConnectionUpkeep>(wantedNick, nickLen, plan, Clock::now(),
                                                       LocalTimeText);
    m_registered = false;
    m_nick = wantedNick;
    m_queueText.reset();
    Apply({});
}

void CIRCSocket::Detach() {
    m_pView = nullptr;
    m_nextReadHandler = nullptr;
}

void CIRCSocket::WriteNow(const std::string& line) {
    if (!line.empty())
        write(line.data(), static_cast<qint64>(line.size()));
}

void CIRCSocket::Send(std::string_view line, irc::SendKind kind, std::string_view asker) {
    const irc::CheckedLine checked = irc::CheckOutgoingLine(line);
    if (checked.outcome != irc::CheckedLine::Whole && m_pView)
        m_pView->OnLineRefused(checked.outcome == irc::CheckedLine::Cut);
    if (checked.line.empty())
        return;
    if (!m_upkeep) {
        WriteNow(checked.line);
        return;
    }
    // An empty line (the one that follows every answer) says nothing to the server, but in
    // the queue it would take a bot line's place and a line's share of the rate.
    if (checked.line == "\r\n")
        return;
    Apply(m_upkeep->send(checked.line, kind, Clock::now(), asker));
}

void CIRCSocket::SendQuit() {
    if (!m_upkeep) {
        WriteNow(irc::kQuitLine);
    } else {
        const irc::UpkeepOutput out = m_upkeep->quit(Clock::now());
        for (const std::string& line : out.write)
            WriteNow(line);
    }
    m_upkeepTimer.stop();
    flush();
}

void CIRCSocket::Apply(const irc::UpkeepOutput& out) {
    for (const std::string& line : out.write)
        WriteNow(line);
    QPointer<CIRCSocket> alive(this);
    if (m_pView) {
        for (const std::string& notice : out.notices)
            m_pView->OnUpkeepNotice(notice);
    }
    if (!alive || !m_upkeep)
        return;
    if (out.drop) {
        m_upkeepTimer.stop();
        // The end is taken up by the view from the disconnected signal, as any other end.
        abort();
        return;
    }
    const std::optional<std::string> queueText = m_upkeep->queueText();
    if (queueText != m_queueText) {
        m_queueText = queueText;
        if (m_pView)
            m_pView->OnSendQueueText(queueText.value_or(std::string()));
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_upkeep->nextWakeup() -
                                                                            Clock::now());
    // One millisecond late rather than early: the bucket then has its token.
    m_upkeepTimer.start(static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, 1 << 30)));
}

void CIRCSocket::OnUpkeepTimer() {
    if (m_upkeep && state() == QAbstractSocket::ConnectedState)
        Apply(m_upkeep->onTimer(Clock::now()));
}

void CIRCSocket::AnswerPings(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (std::optional<std::string> pong = irc::PongFor(line))
            Send(*pong, irc::SendKind::Pong);
    }
}

void CIRCSocket::SetNextReadHandler(LinesHandler handler) {
    m_nextReadHandler = std::move(handler);
}

void CIRCSocket::OnReceive() {
    QPointer<CIRCSocket> alive(this);
    std::vector<std::string> burst;
    char buffer[irc::LineFramer::kMaxRead];
    for (;;) {
        const qint64 n = read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        std::vector<std::string> lines =
            m_framer.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        // Before any display work, so the PONG never waits behind what the panes have to do.
        AnswerPings(lines);
        if (m_upkeep) {
            for (const std::string& line : lines) {
                Apply(m_upkeep->onLine(line, Clock::now()));
                if (!alive || !m_upkeep)
                    return;
            }
            const irc::NickTracker& nick = m_upkeep->nick();
            if (nick.current() != m_nick) {
                m_nick = nick.current();
                if (m_pView)
                    m_pView->OnNickInUse(m_nick);
            }
            if (nick.registered() && !m_registered) {
                m_registered = true;
                if (m_pView)
                    m_pView->OnRegistered();
                if (!alive)
                    return;
            }
        }
        if (m_nextReadHandler) {
            LinesHandler handler = std::move(m_nextReadHandler);
            m_nextReadHandler = nullptr;
            handler(lines);
            if (!alive)
                return;
            continue;
        }
        burst.insert(burst.end(), std::make_move_iterator(lines.begin()),
                     std::make_move_iterator(lines.end()));
    }
    if (!burst.empty() && m_pView)
        m_pView->OnSocketReceive(burst);
}
