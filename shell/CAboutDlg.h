// The about box.
#pragma once

#include <QDialog>

class QListWidget;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QListWidget* ListBox() const { return m_list; }

private:
    QListWidget* m_list; // list box 1007: nothing ever fills it
};
