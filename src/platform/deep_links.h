#pragma once

#include "platform/platform_export.h"

#include <QObject>
#include <QUrl>

#include <memory>

// Links that open the program (password-reset and invitation links). The host delivers them:
// the link the program was started with, and every link forwarded to the running program.
class TOLVENAR_PLATFORM_API DeepLinks : public QObject {
    Q_OBJECT
public:
    explicit DeepLinks(QObject* parent = nullptr);
    ~DeepLinks() override;

    // The link the program was started with; empty when it was started without one.
    virtual QUrl initialLink() const = 0;

signals:
    void linkReceived(const QUrl& link);
};

// The process's deep links, as the host handed them over; null when nothing delivers links
// (the library runs without its host).
TOLVENAR_PLATFORM_API std::shared_ptr<DeepLinks> deepLinks();
TOLVENAR_PLATFORM_API void setDeepLinks(std::shared_ptr<DeepLinks> links);
