#pragma once

#include <QList>
#include <QString>

#include <utility>

// The items of a stage form drop-down: option key and label, in display order (the same shape
// as the record form's field options).
using StageOptions = QList<std::pair<QString, QString>>;

// Stores `label` under `key`: a key already present keeps its position and takes the new label.
inline void setStageOption(StageOptions& options, const QString& key, const QString& label) {
    for (auto& option : options) {
        if (option.first == key) {
            option.second = label;
            return;
        }
    }
    options.append({key, label});
}
