#pragma once

#include "platform/platform_export.h"

#include "platform/key_value_store.h"

#include <QObject>

// The preferences store as the host hands it over: the directory store, as a service object.
class TOLVENAR_PLATFORM_API NativePreferences : public QObject, public DirectoryKeyValueStore {
    Q_OBJECT
public:
    explicit NativePreferences(QString directory = DirectoryKeyValueStore::standardDirectory(),
                               QObject* parent = nullptr)
        : QObject(parent), DirectoryKeyValueStore(std::move(directory)) {}
};
