/*
 * Turns a JSON array of records into a cached grid of cell texts, one row per record and one
 * column per key, and serves that grid to views. setRecords is the only place texts are computed,
 * so the cell function and badge keys must be set before it is called; changing them later shows
 * nothing until the records are set again. On each setRecords the new grid is compared with the
 * cached one: a changed row count resets the model, otherwise only the rows whose texts differ
 * emit dataChanged.
 */
#include "features/settings/presentation/settings_table_models.h"

#include "theme/app_theme.h"
#include "kit/data_table.h"

SettingsRecordsModel::SettingsRecordsModel(QStringList titles, QStringList keys, QObject* parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)), m_keys(std::move(keys)) {}

QString SettingsRecordsModel::memberText(const Json& record, const QString& key) {
    const std::string k = ss(key);
    // A record that is not an object, lacks the key or holds null there yields an empty string, so
    // a missing member shows as a blank cell.
    if (!record.is_object() || !record.contains(k) || record[k].is_null()) {
        return {};
    }
    return textForm(record[k]);
}

QStringList SettingsRecordsModel::texts(const Json& record, int row) const {
    QStringList cells;
    cells.reserve(m_keys.size());
    for (const QString& key : m_keys) {
        // When set, the cell function replaces the default for every key and also gets the row
        // index.
        cells.append(m_cell ? m_cell(record, row, key) : memberText(record, key));
    }
    return cells;
}

void SettingsRecordsModel::setRecords(const Json& records) {
    // Anything but an array counts as no records, so passing null empties the table.
    const Json list = records.is_array() ? records : Json::array();
    QList<QStringList> next;
    next.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        next.append(texts(list[i], int(i)));
    }
    // For example, going from 3 to 4 rows resets the model, while 3 rows with only row 1 changed
    // emit one dataChanged spanning all of row 1's columns.
    if (next.size() != m_texts.size()) {
        beginResetModel();
        m_records = list;
        m_texts = std::move(next);
        endResetModel();
        return;
    }
    // The stored records are replaced even when no text changed, so record() returns the new JSON
    // for rows that look the same.
    m_records = list;
    for (int row = 0; row < int(next.size()); ++row) {
        if (next[row] != m_texts[row]) {
            m_texts[row] = next[row];
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
    }
}

Json SettingsRecordsModel::record(int row) const {
    // A row out of range gives an empty object rather than failing.
    if (row < 0 || row >= int(m_records.size())) {
        return Json::object();
    }
    return m_records[std::size_t(row)];
}

int SettingsRecordsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_texts.size());
}

int SettingsRecordsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_keys.size());
}

QVariant SettingsRecordsModel::data(const QModelIndex& index, int role) const {
    // Only valid top-level indexes get past here, so the indexing into the cache below stays in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QString& text = m_texts[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text;
    case DataTable::PillColorRole:
        if (m_badgeKeys.contains(m_keys[index.column()])) {
            return activeTokens().primary;
        }
        return {};
    default:
        return {};
    }
}

QVariant SettingsRecordsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    // Headers come only for horizontal display; with fewer titles than keys, the extra columns
    // have blank headers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_titles.size()) {
        return {};
    }
    return m_titles[section];
}
