// Stands in for the desktop's handler of web and mail links while it lives, and keeps every
// link handed to it, so a test sees what a click would have opened and nothing is opened.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    UrlCatcher();
    ~UrlCatcher() override;
    UrlCatcher(const UrlCatcher&) = delete;
    UrlCatcher& operator=(const UrlCatcher&) = delete;

    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened.append(url); }
};
