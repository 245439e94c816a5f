#pragma once

#include "platform/platform_export.h"

#include "platform/file_dialogs.h"

#include <QObject>

// The toolkit's file dialogs as the host hands them over, as a service object.
class TOLVENAR_PLATFORM_API NativeFileDialogs : public QObject, public QtFileDialogs {
    Q_OBJECT
public:
    explicit NativeFileDialogs(QObject* parent = nullptr) : QObject(parent) {}
};
