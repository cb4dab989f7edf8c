// The one-line input at the bottom of the server, channel and browser windows.
#pragma once

#include <QLineEdit>

#include <string>

class CORNEXView;
class CIRCView;
class CIRCRView;

inline constexpr int INPUT_MODE_SERVER = 100;
inline constexpr int INPUT_MODE_CHANNEL = 101;
inline constexpr int INPUT_MODE_BROWSER = 102;

class CInputEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CInputEdit(QWidget* parent = nullptr);

    void SetServerMode(CIRCView* view);
    void SetChannelMode(CIRCRView* view);
    void SetBrowserMode(CORNEXView* view);
    int Mode() const { return m_nMode; }

    // A line ended with Enter in one of the IRC modes: a command or a message (GBK bytes).
    void HandleInputLine(const std::string& line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Enter in the IRC modes: hand the line over, then empty the control.
    void OnChar(unsigned int nChar);

private:
    CORNEXView* m_pBrowserView = nullptr;
    CIRCView* m_pServerView = nullptr;
    CIRCRView* m_pChannelView = nullptr;
    int m_nMode = 0; // none until the view sets one
};
