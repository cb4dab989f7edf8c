// Every bound and rate of the program in one place, each with the reason for its value.
// Plain C++ with no Qt, so the cores, the service and the windows all read the same figures.
#pragma once

#include <chrono>
#include <cstddef>

namespace ornex::limits {

using std::chrono::milliseconds;
using std::chrono::seconds;

// --- IRC wire ---
// The protocol's line limit, CR LF included.
inline constexpr std::size_t kIrcLineBytes = 512;

// --- Chat windows: member lists, input ---
// Members kept per channel list; the largest real channels hold a few tens of thousands, and
// a server that sends more only costs memory.
inline constexpr std::size_t kChannelMembers = 65536;
// Channels tracked at once; servers let a user join far fewer, so more is a faulty server.
inline constexpr std::size_t kJoinedChannels = 1000;
// Lines an input line remembers for Up and Down: a long session's worth, little memory.
inline constexpr std::size_t kInputHistoryLines = 200;
// A JOIN not answered by then never will be: its window stops waiting for the reply. Long
// enough for a JOIN that waited behind a full send queue (50 lines at one per 2 s).
inline constexpr seconds kJoinReplyWait = seconds(180);
// The windows a connection remembers /whois was typed in, for its replies: more than anyone
// asks at once; past it the oldest places are forgotten and their replies go to the active
// window.
inline constexpr std::size_t kWhoisPlacesKept = 32;

// --- Remembered networks (the user's settings) ---
// Networks the connection dialog remembers, the most recently used first; the oldest goes
// when one more is welcomed. More than anyone keeps in a server list.
inline constexpr std::size_t kRememberedNetworks = 32;
// Channels joined again per remembered network; a settings file that lists more (edited by
// hand, or damaged) is read only this far, so a start never sends a flood of JOINs.
inline constexpr std::size_t kRememberedChannels = 100;

// --- Questions to the answer service (browser and channel bot together) ---
// Questions at the service at once: enough to keep a busy channel moving, few enough that a
// silent service never holds more than a handful of sockets.
inline constexpr int kQuestionsAtOnce = 8;
// Questions waiting for a free worker; past that a channel is told the service is busy.
inline constexpr int kQuestionsWaiting = 200;
// A service that sends nothing for this long has stopped answering.
inline constexpr milliseconds kQuestionIdle = seconds(6);
// A channel question is cut off here however the service trickles: askers do not wait longer.
inline constexpr milliseconds kChannelQuestionDeadline = seconds(20);
// A browser question may take longer: the user is watching the page load.
inline constexpr milliseconds kBrowserQuestionDeadline = seconds(60);
// The whole request to the service; every question that fits in an IRC line fits here.
inline constexpr std::size_t kRequestBytes = 8 * 1024;
// A response header past this is no answer page.
inline constexpr std::size_t kResponseHeaderBytes = 16 * 1024;
// An answer page past this is refused rather than saved or shown.
inline constexpr std::size_t kPageBytes = 8 * 1024 * 1024;
// The program ends this soon after quit however many questions are in flight: the user has
// asked it to go, and a silent service must not hold it.
inline constexpr milliseconds kQuitWithQuestions = seconds(2);
// A worker whose stop descriptor could not be made looks at its stop flag this often.
inline constexpr milliseconds kStopCheckStep = milliseconds(50);
// Waiting places one asker holds at most: one flood of questions cannot fill the pool.
inline constexpr int kQuestionsWaitingPerAsker = 3;
// Answers owed to one asker at most (asked, or waiting in the send queue); past that the
// asker's questions are not asked. Each answer waits its asker's turn in the send queue, so
// one asker's flood keeps no one else waiting for more than a line, and a few answers owed
// are enough to keep a lone asker's lines going at the queue's pace.
inline constexpr int kAnswersPerAsker = 3;
// Answers one connection's bot owes (asked, or waiting in its send queue) past which only an
// asker owed nothing is asked: the queue sends one line per kSendInterval however fast the
// service answers, so past a few dozen answers the rest would only wait to be dropped.
inline constexpr int kConnectionAnswersOwed = 20;
// Answers owed past which no question of the connection is asked at all; below the send
// queue's bound with room for a busy notice per channel, so no answer is ever dropped from
// the queue for want of room and every asker hears either its answer or that the bot is busy.
inline constexpr int kConnectionAnswersOwedMost = 40;
// At most one "service busy" notice per asker in this time.
inline constexpr milliseconds kBusyNoticeInterval = seconds(60);

// --- Browser window ---
// Answer pages a browser window keeps a copy of, for Back and Forward: more than the web
// view's own history holds (50 steps), so Back never reaches a copy that was removed. Answers
// are a few kilobytes; even at the largest page (kPageBytes) this is 800 MB at most.
inline constexpr std::size_t kAnswerPagesKept = 100;
// A program's folder (or a window's history folder) without its owner's lock is taken for
// left over once untouched this long: its owner makes it and takes the lock within
// milliseconds, so only a program killed in between leaves one.
inline constexpr seconds kUnlockedFolderAge = seconds(60);

// --- Panes ---
// Lines each pane keeps; older lines are dropped so a flood never grows memory without bound.
inline constexpr int kPaneLines = 5000;
// Received lines handled in one slice of the event loop at most: their text is written to the
// panes when the slice ends, and writing more at once holds the UI thread past a frame or two.
inline constexpr int kSliceLines = 1500;
// The longest stretch of handling received lines before the event loop gets its turn: input
// and timers wait no longer than half a frame behind a flood.
inline constexpr milliseconds kSliceTime = milliseconds(8);
// A pane taking a flood writes its new lines at most this often: every write repaints the
// main window (composed through OpenGL while a web view is in it); 30 a second reads as smooth.
inline constexpr milliseconds kPaneWriteInterval = milliseconds(33);
// ...and at most this often while it drops waiting lines (a flood faster than it shows): a
// flood is still seen moving five times a second, and the UI thread's time goes to handling
// the flood's lines (its PINGs wait behind them) rather than to laying out lines that the
// next writes push out again.
inline constexpr milliseconds kPaneFloodWriteInterval = milliseconds(200);
// Lines a pane lays out in one write at most: about 30 us each, so a write stays near 20 ms.
inline constexpr int kPaneWriteLines = 600;
// Runs of one character format a pane lays out in one write at most: a line with colours,
// bold and links is laid out as a dozen runs, which make it cost about half as much again as
// a plain line (plain lines run together into one), so a write of such lines takes fewer of
// them and stays near the time of kPaneWriteLines plain ones.
inline constexpr int kPaneWriteFormatRuns = 4000;
// Received lines waiting to be handled at most: past this the connection reads no further
// until they are handled, and the rest of a flood waits in the system's socket buffers. A
// flood of up to this many lines is read whole as it comes, its PING answered at once; behind
// a longer one a PING waits only for what the socket buffers hold ahead of it to be handled,
// whatever this bound. The lines' memory (~300 bytes each, split) stays near 30 MB.
inline constexpr std::size_t kReceivedLinesWaiting = 100000;
// While reading waits, the socket's own buffer takes no more than this from the system.
inline constexpr long long kReceivePausedBytes = 64 * 1024;
// The system's receive buffer of an IRC connection (the system doubles it for its own use):
// what waits there while reading waits is read before a PING behind it, so it is bounded
// (left to itself the system grows it to tens of megabytes on a fast flood), and a flood of
// 10,000 lines still fits in it whole. IRC's traffic needs far less on any real network.
inline constexpr int kReceiveSystemBytes = 1024 * 1024;
// Once this many received lines have waited at once, their memory is handed back to the
// system when the last is handled (a flood's backlog would otherwise stay with the process).
inline constexpr std::size_t kBacklogReleaseLines = 5000;

// --- Chat logs and attention ---
// Memory of the shown texts waiting for the log writer's thread at most (their UTF-16 and
// some bookkeeping: about 200 bytes a chat line). The thread takes them in chunks of
// kLogWriteChunkBytes and writes far faster than lines arrive: in 100,000-line floods no
// more than 272 KB (1,358 lines) waited at once. Only a disk that has stalled lets this much
// gather (a 300,000-line backlog), and then logging stops with a notice rather than hold the
// windows or grow without bound.
inline constexpr std::size_t kLogQueueBytes = 64 * 1024 * 1024;
// Once this much waits, the writer's thread writes it at once rather than at the interval:
// a flood's lines go to disk in chunks instead of piling up for a second.
inline constexpr std::size_t kLogWriteChunkBytes = 256 * 1024;
// Every logged line is on disk within this time: a crash or a power cut loses at most this.
inline constexpr milliseconds kLogFlushInterval = seconds(1);
// One desktop notification per window in this time at most: a flood of mentions or private
// messages is one event to the user, not a stack of bubbles.
inline constexpr seconds kNotificationGap = seconds(5);

// --- Diagnostics ---
// The stall log's probe timer (ORNEX_STALL_LOG): short enough to see a stall a user feels.
inline constexpr milliseconds kStallProbeInterval = milliseconds(5);

// --- Send queue (servers disconnect clients that send faster) ---
// Lines that may go out at once before the rate applies.
inline constexpr int kSendBurstLines = 5;
// One line per this interval after the burst.
inline constexpr milliseconds kSendInterval = seconds(2);
// One asker's bot lines go at least this far apart, even while the burst lasts: the burst
// then reaches as many askers as it has lines, rather than several answers of whoever asked
// first, and a lone asker's lines keep the pace the rest of the queue keeps.
inline constexpr milliseconds kAskerLineInterval = kSendInterval;
// Bot lines kept waiting, all askers together; past that the oldest line of the asker with
// the most waiting is dropped, so answers stay current.
inline constexpr int kSendQueueBotLines = 50;
// How long the send queue remembers that an asker was served: an asker served within this
// time waits its turn behind those served before it, one not served in it goes first. As
// long as a full queue takes to drain, so a user who keeps asking cannot pass the others by
// asking again, and the memory holds no more askers than lines that went in that time (and
// those still waiting, and those served since one of them was).
inline constexpr milliseconds kAskerTurnMemory = kSendQueueBotLines * kSendInterval;
// The queue is shown to the user only when it holds more than this many lines.
inline constexpr int kSendQueueShownAbove = 10;
// Lines typed before the server's welcome, held until it comes (more are dropped and said).
inline constexpr std::size_t kLinesHeldBeforeWelcome = 100;

// --- Connection upkeep ---
// Silence after which the client sends PING to see whether the server is still there.
inline constexpr milliseconds kKeepAliveIdle = seconds(120);
// No answer to that PING within this time: the connection is lost.
inline constexpr milliseconds kKeepAliveReply = seconds(120);
// A server that has not welcomed the client (001) by then never will: the attempt is lost.
inline constexpr milliseconds kRegistrationWait = seconds(60);
// A reply to the client's capability negotiation (CAP LS, CAP REQ, AUTHENTICATE) that has not
// come by then will not: servers answer at once, and registration goes on without it (CAP END)
// well before kRegistrationWait gives the connection up.
inline constexpr milliseconds kCapReplyWait = seconds(20);
// Reconnect waits 1, 2, 4 ... seconds, at most this long.
inline constexpr milliseconds kReconnectFirst = seconds(1);
inline constexpr milliseconds kReconnectCap = seconds(60);
// An attempt whose connection (TCP and the TLS handshake) is not up by then is given up, so a
// server that accepts and stays silent never leaves the window waiting.
inline constexpr milliseconds kConnectWait = seconds(30);
// After QUIT, how long to wait for the server to close before closing ourselves.
inline constexpr milliseconds kQuitWait = seconds(1);

// --- Local answer service (ornex-answerd) ---
// Connections one instance holds at once: well above the 10,000 idle ones a flood may open,
// so that other users are still answered while the idle ones wait for their timeout.
inline constexpr unsigned kAnswerdConnections = 16384;
// Descriptors kept free beyond the connections: listener, epoll and wake-up handles, stdio.
inline constexpr unsigned kAnswerdSpareFiles = 64;
// A connection silent this long is closed, freeing what stalled and idle clients hold.
inline constexpr seconds kAnswerdIdle = seconds(15);
// Buffer memory of one connection; a request head that does not fit is refused (414 or 431).
inline constexpr std::size_t kAnswerdConnectionMemory = 32 * 1024;
// Longest path and query answered; the program never sends a longer request than this.
inline constexpr std::size_t kAnswerdTargetBytes = kRequestBytes;
// Worker threads of one instance at most: past this, threads only add switching.
inline constexpr unsigned kAnswerdMaxThreads = 16;
// Worker threads unless told: every worker wakes for each new connection on the shared
// listener, so on 15 cores 4 answered 1.7-3x as many questions a second as 15 did.
inline constexpr unsigned kAnswerdDefaultThreads = 4;
// New connections the kernel queues for the listener: one question is one new connection.
inline constexpr int kAnswerdBacklog = 4096;
// Body piece per chunk with chunked framing: several chunks for a reader to decode.
inline constexpr std::size_t kAnswerdChunkBytes = 256;

// --- The program's own answer service ---
// Longest wait for ornex-answerd to say where it listens; questions asked meanwhile wait
// too. It loads its data in well under a second; past this it is taken as failed.
inline constexpr milliseconds kLocalServiceStart = seconds(10);
// At quit, how long it gets to stop after SIGTERM before it is killed.
inline constexpr milliseconds kLocalServiceStop = seconds(2);

// --- Answer engine of ornex-answerd ---
// Words of a question that are read; an IRC line holds fewer, longer input is no question.
inline constexpr std::size_t kQuestionWords = 60;
// Readings of one question that are tried; a question with more is too loose to answer surely.
inline constexpr std::size_t kQuestionReadings = 256;
// Cities listed when a name is shared by several: enough to choose from, short enough for IRC.
inline constexpr std::size_t kCitiesListed = 4;
// A name means its most populous city only when that city has this many times the people of
// the next one of the same name ("Sydney" is the Australian one, "Springfield" is unsure).
inline constexpr double kCityDominance = 8.0;
// Longest time a calculation may take before it is given up, so one question cannot hold the
// calculator from the others.
inline constexpr milliseconds kCalculationTime = milliseconds(500);
// Calculator answers kept for questions asked again: covers a busy channel's repeats, costs
// well under a megabyte.
inline constexpr std::size_t kCalculatorAnswersKept = 4096;
// Characters of an expression handed to the calculator; longer ones are not everyday questions.
inline constexpr std::size_t kExpressionChars = 200;
// Digits of an exact answer ("2^64 = 18446744073709551616"); a longer value is shown rounded
// with its length, as it would not fit a chat line beside the question.
inline constexpr std::size_t kExactDigits = 100;
// Bits an exact power may reach while it is worked out; far past kExactDigits, so a value
// is rounded only for its length, and small enough that no question takes noticeable time.
inline constexpr std::size_t kExactBits = 20000;
// Largest n whose factorial is worked out exactly (1000! has 2,568 digits, within kExactBits).
inline constexpr long kExactFactorial = 1000;

// Spelling tolerance: words shorter than this are never corrected (too many words lie one
// edit away from "teh" or "hwo" to tell which was meant)...
inline constexpr std::size_t kSpellingShortestWord = 4;
// ...and words shorter than this only into a word of the question forms ("waht" is "what",
// but "yolo" is no slip for "yolk").
inline constexpr std::size_t kSpellingShortestAnyWord = 5;
// A gloss quoted as an answer's source is shortened past this many bytes: its parentheses
// longer than the second bound are left out (World War II's gloss lists some 60 countries).
inline constexpr std::size_t kGlossQuoteChars = 200;
inline constexpr std::size_t kGlossKeptParenthesis = 24;
// Words longer than this are no misspelt English or names (and their deletions cost the
// square of their length to look up): they are never corrected.
inline constexpr std::size_t kSpellingLongestWord = 40;
// Words of at least this many letters may be two edits from what was meant; shorter ones one.
inline constexpr std::size_t kSpellingTwoEditsFrom = 7;
// Corrections of one word that are tried when they are about as likely ("brid": bird, bid,
// rid); the readings that find an answer decide, and two that do make the answer ask.
inline constexpr std::size_t kSpellingChoices = 3;
// Corrected readings of one question that are tried at most, so a garbled line costs little.
inline constexpr std::size_t kSpellingReadings = 6;
// A correction is sure when it is this many times likelier than the next at the same distance.
inline constexpr double kSpellingDominance = 20.0;

} // namespace ornex::limits

static_assert(ornex::limits::kConnectionAnswersOwed < ornex::limits::kConnectionAnswersOwedMost &&
                  ornex::limits::kConnectionAnswersOwedMost < ornex::limits::kSendQueueBotLines,
              "a connection stops asking before its send queue would drop answers");
