#pragma once
// Stands in for the file dialogs (the kit's chooser) while it lives: records
// every request and answers with the scripted paths in order (an empty path
// is a cancel; none left is a cancel too).

#include "FileChooser.h"

#include <QList>
#include <QString>
#include <QVector>

class ChooserScript
{
public:
    ChooserScript()
    {
        m_previous = setFileChooser([this](QWidget *, const FileRequest &request) {
            m_requests.append(request);
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
    }
    ~ChooserScript() { setFileChooser(m_previous); }
    ChooserScript(const ChooserScript &) = delete;
    ChooserScript &operator=(const ChooserScript &) = delete;

    void answer(const QString &path) { m_answers.append(path); }
    const QVector<FileRequest> &requests() const { return m_requests; }
    QStringList captions() const
    {
        QStringList c;
        for (const auto &r : m_requests)
            c.append(r.caption);
        return c;
    }

private:
    FileChooser m_previous;
    QList<QString> m_answers;
    QVector<FileRequest> m_requests;
};
