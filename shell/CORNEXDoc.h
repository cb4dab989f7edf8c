// The document of the launch window. It carries no data; its title is fixed.
#pragma once

#include <QObject>
#include <QString>

class CORNEXDoc : public QObject {
    Q_OBJECT
public:
    explicit CORNEXDoc(QObject* parent = nullptr);

    bool OnNewDocument();
    // Whatever title is proposed, the document keeps its fixed one.
    void SetTitle(const QString& proposed);
    QString GetTitle() const { return m_strTitle; }

private:
    QString m_strTitle;
};
