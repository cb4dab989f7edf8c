/*
 * Builds a small fixed-size dialog with an icon, two lines of text, an OK button and a list box.
 * Everything is placed by hand through one DialogUnits converter, without a layout, and each
 * control is a Qt child of the dialog, which deletes it.
 */
#include "CAboutDlg.h"

#include "DialogUnits.h"
#include "Resource.h"
#include "Strings.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(LoadResString(IDS_ABOUT_TITLE));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const DialogUnits du(this);
    setFixedSize(du.size(235, 153));

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/res/icon128-32.png")).pixmap(32, 32));
    icon->setGeometry(du.rect(11, 17, 20, 20));

    auto* version = new QLabel(LoadResString(IDS_ABOUT_VERSION), this);
    version->setTextFormat(Qt::PlainText);
    // With no layout, this width does not grow with the text; a longer string is cut off.
    version->setGeometry(du.rect(40, 10, 119, 8));

    auto* rights = new QLabel(LoadResString(IDS_ABOUT_COPYRIGHT), this);
    rights->setTextFormat(Qt::PlainText);
    rights->setGeometry(du.rect(40, 25, 119, 8));

    auto* ok = new QPushButton(LoadResString(IDS_OK), this);
    // Enter presses the default button, which closes the dialog as accepted.
    ok->setDefault(true);
    ok->setGeometry(du.rect(178, 7, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list1007"));
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setGeometry(du.rect(48, 54, 123, 84));
}
