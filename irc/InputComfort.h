// Up and Down recall the lines typed into an input line; Tab completes a nick of the
// window's channel. Attached to one input line, as its child.
#pragma once

#include "CaseMapping.h"
#include "InputHistory.h"
#include "NickCompletion.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class CInputEdit;

class InputComfort : public QObject {
    Q_OBJECT
public:
    // The nicks Tab chooses from, and the case rules they are matched under.
    struct Nicks {
        std::vector<std::string> nicks;
        irc::CaseMapping mapping = irc::CaseMapping::Rfc1459;
    };
    using NickSource = std::function<Nicks()>;

    InputComfort(CInputEdit* input, NickSource nicks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recall(bool older);
    void CompleteNick();

    CInputEdit* const m_pInput;
    NickSource m_nicks;
    irc::InputHistory m_history;
    irc::NickCompletion m_completion;
};
