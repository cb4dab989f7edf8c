// The browser window's view: a web view that fills it, with the question line lying over its
// bottom strip. Enter asks the question service on a worker thread; the answer page it saves
// is then shown here, from a copy of its own so that Back and Forward find each answer.
#pragma once

#include "AnswerHistory.h"
#include "CInputEdit.h"
#include "CView.h"
#include "QuestionWorkers.h"

#include <QString>
#include <QUrl>

#include <string>

class QMenu;
class QWebEngineProfile;
class QWebEngineView;

class CORNEXView : public CView {
    Q_OBJECT
public:
    explicit CORNEXView(QWidget* parent = nullptr);
    ~CORNEXView() override;

    // Shows the home page (also command 32778); the busy state is left as it is.
    void OnInitialUpdate() override;

    // Command 1, Enter in the input line: asks the line's text unless it is empty or a
    // question is under way; the line is emptied either way.
    void OnAskQuestion();
    // Marks the view busy and puts the encoded question on the question pool. False when the
    // pool refuses it (busy): then the busy box is shown and the view stays idle.
    bool BeginQuery(std::string question);

    // The question's end, on the UI thread: the worker's box if it had one, then the answer
    // page or the home page.
    void OnQueryDone(const BrowserQueryOutcome& outcome);
    // Show the answer page saved as temp.htm (from a copy in the view's history folder,
    // or the file itself when no copy can be made), become idle.
    void OnPageReady();
    void OnQueryFailed();

    // The five browser commands; results are ignored, as in any browser. Stop also gives up
    // the question under way: its worker stops at once, the page shown stays, and the view
    // is idle, ready for the next question.
    void OnBrowserForward();
    void OnBrowserBack();
    void OnBrowserStop();
    void OnBrowserRefresh();

    void OnUpdateBrowserCommand(platform::CCmdUI* ui);
    void OnUpdateQAStatus(platform::CCmdUI* ui);

    // The "ORNEX控制" popup at a screen position; its commands act on this view.
    void ShowPopupMenu(const QPoint& screenPos);
    // A context-menu request that reached the view: the box "ok", then the popup.
    void OnContextMenu(const QPoint& screenPos);

    bool OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) override;

    bool IsBusy() const { return m_bBusy; }
    CInputEdit* InputLine() { return &m_wndInput; }
    QWebEngineView* Browser() const { return m_pBrowser; }
    QWebEngineProfile* Profile() const { return m_pProfile; }
    // The address the newest answer page was shown from; empty before the first answer.
    QUrl AnswerUrl() const;
    // Answer pages this view has shown since it was made.
    int AnswersShown() const { return m_nAnswersShown; }
    // The folder of this view's copies of its answer pages; empty before the first copy.
    QString HistoryFolder() const { return m_history.Folder(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSize(int cx, int cy);
    void Navigate(const QString& filePath);
    void Watch(QObject* object);
    // Right-button press or double-click: the popup; true when the event was one.
    bool HandleRightButton(QEvent* event);

    CInputEdit m_wndInput;
    bool m_bBusy = false;
    QuestionPool::Ticket m_queryTicket = 0; // the question under way while busy
    AnswerHistory m_history;
    QString m_strAnswerPath; // the file the newest answer was shown from
    int m_nAnswersShown = 0;

    // Owned by this view (Qt parent). The web view and its page go first, in the destructor:
    // a profile must outlive the pages that use it.
    QWebEngineProfile* m_pProfile = nullptr;
    QWebEngineView* m_pBrowser = nullptr;
};
