#pragma once

#include "core/domain/json.h"
#include "features/settings/domain/settings_local_store.h"
#include "settings_test_images.h"

#include <QString>

#include <stdexcept>

// Where the settings are written, all in one request.
inline const QString kBatchPath = QStringLiteral("/organization-settings/batch");

// An image record of the settings' assets.
inline Json imageRecord(const std::string& name, const QByteArray& png) {
    Json image = Json::object();
    image["name"] = name;
    image["data"] = png.toBase64().toStdString();
    return image;
}

inline Json settingsRowOf(const std::string& key, const Json& value) {
    Json row = Json::object();
    row["key"] = key;
    row["value"] = value;
    return row;
}

// The rows a back end holds for a settings map: one per key, each image a row "asset.<name>".
inline Json backendRows(const Json& settings) {
    Json rows = Json::array();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.key() == "assets") {
            for (auto image = it.value().begin(); image != it.value().end(); ++image) {
                rows.push_back(settingsRowOf("asset." + image.key(), image.value()));
            }
        } else {
            rows.push_back(settingsRowOf(it.key(), it.value()));
        }
    }
    return rows;
}

inline Json batchBody(Json rows, const char* reason = "Actualização de definições") {
    Json body = Json::object();
    body["settings"] = std::move(rows);
    body["reason"] = reason;
    return body;
}

// A settings store whose reads or writes fail like a broken preferences store.
class BrokenSettingsStore : public SettingsLocalStore {
public:
    std::optional<QString> read(const QString&) const override {
        if (failReads) {
            throw std::runtime_error("store unreadable");
        }
        return std::nullopt;
    }
    bool write(const QString&, const QString&) override {
        if (throwOnWrite) {
            throw std::runtime_error("store unwritable");
        }
        return false;
    }
    bool failReads = true;
    bool throwOnWrite = true;
};
