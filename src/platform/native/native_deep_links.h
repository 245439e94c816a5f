#pragma once

#include "platform/platform_export.h"

#include "platform/deep_links.h"

#include <QList>

// Deep links that arrive on their own schedule: a link that comes before anyone listens (the
// library subscribes only once its start-up runs) is held and delivered to the first receiver.
class TOLVENAR_PLATFORM_API NativeDeepLinks : public DeepLinks {
    Q_OBJECT
public:
    using DeepLinks::DeepLinks;

protected:
    // Emits `linkReceived`, or holds the link while nothing receives it.
    void deliver(const QUrl& link);
    bool hasReceiver() const;
    void connectNotify(const QMetaMethod& signal) override;

private:
    void deliverHeld();

    QList<QUrl> m_held;
};
