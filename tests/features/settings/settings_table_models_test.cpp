/*
 * Checks that SettingsRecordsModel, a table over a JSON array with one column per key, keeps Qt's
 * model contract while setRecords replaces its rows. The first fill resets the model. Equal rows
 * again emit nothing, and a list that differs in one row emits dataChanged for that row alone.
 */
#include "features/settings/presentation/settings_table_models.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// Builds records "A0"/"Agência 0" onward; the same count always yields equal JSON, which the
// no-change check below relies on.
Json branches(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(
            Json{{"code", "A" + std::to_string(i)}, {"name", "Agência " + std::to_string(i)}});
    }
    return list;
}

SettingsRecordsModel* branchModel(QObject* parent) {
    // Headers and keys pair by position, so column 0 reads "code" and column 1 reads "name"; the
    // parent owns the model.
    return new SettingsRecordsModel({QStringLiteral("Código"), QStringLiteral("Agência")},
                                    {QStringLiteral("code"), QStringLiteral("name")}, parent);
}

} // namespace

TEST(SettingsRecordsModelTest, PassesTheModelTesterThroughResetsAndRowChanges) {
    QObject owner;
    auto* model = branchModel(&owner);
    // Fatal mode stops the test at the first contract breach, so every later setRecords is checked
    // as it happens.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    model->setRecords(branches(3));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("Agência 1"));

    // Same rows again: nothing changes; one changed row: only that row.
    model->setRecords(branches(3));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    Json changed = branches(3);
    // Only record 2 differs, so the one dataChanged signal's top-left index must sit on row 2.
    changed[2]["name"] = "Beira";
    model->setRecords(changed);
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 2);

    // Missing and null members read empty; a non-list reads as no rows.
    model->setRecords(Json::array({Json{{"code", nullptr}}, Json("x")}));
    EXPECT_EQ(model->index(0, 0).data().toString(), QString());
    EXPECT_EQ(model->index(1, 1).data().toString(), QString());
    model->setRecords(Json::object());
    EXPECT_EQ(model->rowCount(), 0);
}
