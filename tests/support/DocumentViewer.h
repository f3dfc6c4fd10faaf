#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace kv::test {

// Stands where the program would hand a document to the desktop: the files
// it was asked to open, none of them opened for real.
class DocumentViewer : public QObject {
    Q_OBJECT
public:
    DocumentViewer();
    ~DocumentViewer() override;
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url);
};

} // namespace kv::test
