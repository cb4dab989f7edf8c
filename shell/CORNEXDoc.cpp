#include "CORNEXDoc.h"

CORNEXDoc::CORNEXDoc(QObject* parent) : QObject(parent) {}

bool CORNEXDoc::OnNewDocument() {
    SetTitle(QStringLiteral("Untitled"));
    return true;
}

void CORNEXDoc::SetTitle(const QString& proposed) {
    (void)proposed;
    m_strTitle = QStringLiteral("Natural  Language Question Answering System");
}
