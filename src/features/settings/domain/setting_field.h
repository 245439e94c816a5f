#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>

// Schema texts are UTF-8 constants; screens and messages want QString.
inline QString settingText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

enum class SettingKind { Text, Whole, Real, Boolean };

// The default value of a field. Its kind is the field's kind: it decides the checks, the import
// rules and the editor.
struct SettingDefault {
    SettingKind kind = SettingKind::Text;
    std::string_view text{};
    long long whole = 0;
    double real = 0.0;
    bool boolean = false;

    bool isNumber() const { return kind == SettingKind::Whole || kind == SettingKind::Real; }
    Json toJson() const;
};

constexpr SettingDefault textDefault(std::string_view text) {
    return {SettingKind::Text, text, 0, 0.0, false};
}
constexpr SettingDefault wholeDefault(long long value) {
    return {SettingKind::Whole, {}, value, 0.0, false};
}
constexpr SettingDefault realDefault(double value) {
    return {SettingKind::Real, {}, 0, value, false};
}
constexpr SettingDefault flagDefault(bool value) {
    return {SettingKind::Boolean, {}, 0, 0.0, value};
}

// One named value of the settings map.
struct SettingField {
    std::string_view key;
    std::string_view label;
    SettingDefault defaultValue;
    std::span<const std::string_view> options{}; // empty: free input
    std::string_view hint{};                     // empty: no hint
    std::optional<double> min{};
    std::optional<double> max{};
    bool required = false;
    bool money = false;
    bool date = false;

    QString keyText() const { return settingText(key); }
    QString labelText() const { return settingText(label); }
    std::optional<QString> hintText() const {
        return hint.empty() ? std::nullopt : std::optional<QString>(settingText(hint));
    }
    QStringList optionTexts() const;
    bool allows(const QString& option) const;
};
