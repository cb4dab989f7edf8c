/*
 * Loads the fixed title from the string table; it stays empty until OnNewDocument or SetTitle has
 * run.
 */
#include "CORNEXDoc.h"

#include "Resource.h"
#include "Strings.h"

CORNEXDoc::CORNEXDoc(QObject* parent) : QObject(parent) {}

bool CORNEXDoc::OnNewDocument() {
    SetTitle(LoadResString(IDS_UNTITLED));
    return true;
}

void CORNEXDoc::SetTitle(const QString& proposed) {
    (void)proposed;
    m_strTitle = LoadResString(IDR_ORNEXTYPE);
}
