#pragma once

#include "core/domain/json.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>

// The rows of a settings record list ("branches", "sequences", the history, ...) as a table:
// one column per member key, the texts made by an optional cell function. Setting the records
// again changes only the rows whose texts changed; a different row count resets the model.
class SettingsRecordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text of one cell; by default the member's text form, empty when missing.
    using CellText = std::function<QString(const Json& record, int row, const QString& key)>;

    SettingsRecordsModel(QStringList titles, QStringList keys, QObject* parent = nullptr);

    void setCellText(CellText cell) { m_cell = std::move(cell); }
    // Members shown as tinted pills.
    void setBadgeKeys(QStringList keys) { m_badgeKeys = std::move(keys); }
    void setRecords(const Json& records);

    const Json& records() const { return m_records; }
    Json record(int row) const;
    const QStringList& keys() const { return m_keys; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The member text of a record, empty when missing or null.
    static QString memberText(const Json& record, const QString& key);

private:
    QStringList texts(const Json& record, int row) const;

    QStringList m_titles;
    QStringList m_keys;
    QStringList m_badgeKeys;
    CellText m_cell;
    Json m_records = Json::array();
    QList<QStringList> m_texts;
};
