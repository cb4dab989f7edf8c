// The one-line input at the bottom of the server, channel and browser windows. Enter hands
// the line to whoever owns the control, through LineSubmitted; the owner decides what the
// line means and whether the control is emptied.
#pragma once

#include <QLineEdit>

inline constexpr int INPUT_MODE_SERVER = 100;
inline constexpr int INPUT_MODE_CHANNEL = 101;
inline constexpr int INPUT_MODE_BROWSER = 102;

class CInputEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CInputEdit(QWidget* parent = nullptr);

    // Which window the line belongs to (one of INPUT_MODE_*); none until the owner sets one.
    void SetMode(int mode) { m_nMode = mode; }
    int Mode() const { return m_nMode; }

signals:
    // Enter was pressed; line is the text as it stood then.
    void LineSubmitted(const QString& line);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nMode = 0;
};
