#include "kit/folded_filter_proxy.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Code, client and state of credit cases; counts the display texts read.
class Cases : public QStandardItemModel {
public:
    Cases() : QStandardItemModel(0, 3) {}
    void add(const char* code, const char* client, const char* state, int at = -1) {
        const QList<QStandardItem*> row{new QStandardItem(u(code)), new QStandardItem(u(client)),
                                        new QStandardItem(u(state))};
        if (at < 0) {
            appendRow(row);
        } else {
            insertRow(at, row);
        }
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) {
            ++reads;
        }
        return QStandardItemModel::data(index, role);
    }
    mutable int reads = 0;
};

void fill(Cases& cases) {
    cases.add("CR-001", "Conceição Macuácua", "Activo");
    cases.add("CR-002", "João Tembe", "Em atraso");
    cases.add("CR-003", "Ana Cossa", "Pago");
    cases.add("CR-004", "JOAO Sitoe", "activo");
}

// The clients that the proxy lets through, in its order.
QStringList shown(const QSortFilterProxyModel& proxy) {
    QStringList clients;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        clients.append(proxy.index(row, 1).data().toString());
    }
    return clients;
}

class FoldedFilterProxyTest : public ::testing::Test {
protected:
    FoldedFilterProxyTest() {
        fill(cases);
        proxy.setSourceModel(&cases);
    }
    Cases cases;
    FoldedFilterProxy proxy;
    QAbstractItemModelTester tester{&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(FoldedFilterProxyTest, EveryFoldedWordMustBeInTheRow) {
    const std::pair<const char*, QStringList> cases[] = {
        {"", {u("Conceição Macuácua"), u("João Tembe"), u("Ana Cossa"), u("JOAO Sitoe")}},
        {"   ", {u("Conceição Macuácua"), u("João Tembe"), u("Ana Cossa"), u("JOAO Sitoe")}},
        {"joao", {u("João Tembe"), u("JOAO Sitoe")}},
        {"JOÃO", {u("João Tembe"), u("JOAO Sitoe")}},
        {"  CONCEICAO   cr-001 ", {u("Conceição Macuácua")}},
        {"tembe joão", {u("João Tembe")}}, // any order
        {"ana pago", {u("Ana Cossa")}},    // words from different columns
        {"ACTIVO", {u("Conceição Macuácua"), u("JOAO Sitoe")}},
        {"cossapago", {}}, // no word runs from one cell into the next
        {"003ana", {}},
        {"joao zzz", {}},
    };
    for (const auto& [query, clients] : cases) {
        proxy.setQuery(u(query));
        EXPECT_EQ(shown(proxy), clients) << query;
    }
    EXPECT_EQ(proxy.query(), u("joao zzz"));
}

TEST_F(FoldedFilterProxyTest, OnlyTheChosenColumnsOrTheSearchRoleAreSearched) {
    proxy.setQuery(QStringLiteral("cr-001"));
    EXPECT_EQ(shown(proxy), QStringList{u("Conceição Macuácua")});
    proxy.setSearchColumns({1, 2});
    EXPECT_TRUE(shown(proxy).isEmpty());
    proxy.setQuery(QStringLiteral("joao activo"));
    EXPECT_EQ(shown(proxy), QStringList{u("JOAO Sitoe")});

    // A search text of the model's own replaces the columns.
    constexpr int searchRole = Qt::UserRole + 7;
    cases.item(2, 0)->setData(u("Ana Cossa 841234567 Matola"), searchRole);
    proxy.setSearchRole(searchRole);
    proxy.setQuery(QStringLiteral("matola 8412"));
    EXPECT_EQ(shown(proxy), QStringList{u("Ana Cossa")});
    proxy.setQuery(QStringLiteral("cr-003"));
    EXPECT_TRUE(shown(proxy).isEmpty());
    proxy.setSearchRole(std::nullopt);
    EXPECT_TRUE(shown(proxy).isEmpty()) << "back to the client and state columns";
    proxy.setSearchColumns({});
    EXPECT_EQ(shown(proxy), QStringList{u("Ana Cossa")});
}

TEST_F(FoldedFilterProxyTest, KeptTextsFollowEveryChangeOfTheSource) {
    proxy.setQuery(QStringLiteral("joao"));
    ASSERT_EQ(shown(proxy), (QStringList{u("João Tembe"), u("JOAO Sitoe")}));

    // A changed cell is read again.
    cases.item(2, 1)->setText(u("Joãozinho Cossa"));
    EXPECT_EQ(shown(proxy), (QStringList{u("João Tembe"), u("Joãozinho Cossa"), u("JOAO Sitoe")}));
    cases.item(1, 1)->setText(u("Rosa Tembe"));
    EXPECT_EQ(shown(proxy), (QStringList{u("Joãozinho Cossa"), u("JOAO Sitoe")}));

    // Rows inserted above and removed below move the kept texts of the rows after them.
    cases.add("CR-000", "Hugo Nhaca", "Pago", 0);
    cases.add("CR-009", "João Novo", "Pago", 1);
    EXPECT_EQ(shown(proxy), (QStringList{u("João Novo"), u("Joãozinho Cossa"), u("JOAO Sitoe")}));
    proxy.setQuery(QStringLiteral("pago"));
    EXPECT_EQ(shown(proxy), (QStringList{u("Hugo Nhaca"), u("João Novo"), u("Joãozinho Cossa")}));
    cases.removeRows(0, 2);
    EXPECT_EQ(shown(proxy), QStringList{u("Joãozinho Cossa")});
    proxy.setQuery(QStringLiteral("cr-001"));
    EXPECT_EQ(shown(proxy), QStringList{u("Conceição Macuácua")});

    // A new order of the source rows.
    cases.sort(0, Qt::DescendingOrder);
    proxy.setQuery(QStringLiteral("cr-004 joao"));
    EXPECT_EQ(shown(proxy), QStringList{u("JOAO Sitoe")});
    proxy.setQuery(QStringLiteral("activo"));
    EXPECT_EQ(shown(proxy), (QStringList{u("JOAO Sitoe"), u("Conceição Macuácua")}));

    // A reset with other rows.
    cases.removeRows(0, cases.rowCount());
    cases.add("CR-100", "Marta Activo Sol", "Pago");
    cases.add("CR-101", "Rui Neves", "Pago");
    EXPECT_EQ(shown(proxy), QStringList{u("Marta Activo Sol")});
    cases.clear();
    cases.setColumnCount(3);
    cases.add("CR-200", "Lurdes Mabote", "Activo");
    EXPECT_EQ(shown(proxy), QStringList{u("Lurdes Mabote")});
}

TEST(FoldedFilterProxy, AKeystrokeReadsNoCellTwice) {
    Cases cases;
    fill(cases);
    FoldedFilterProxy proxy;
    proxy.setSourceModel(&cases);
    proxy.setQuery(QStringLiteral("a"));
    EXPECT_EQ(proxy.rowCount(), 4);
    EXPECT_EQ(cases.reads, 4 * 3);
    cases.reads = 0;
    for (const char* query : {"an", "ana", "ana c", "an", "", "j", "jo"}) {
        proxy.setQuery(u(query));
        EXPECT_GT(proxy.rowCount(), 0) << query;
    }
    EXPECT_EQ(cases.reads, 0);

    // A changed row is read again, once; the others not.
    cases.item(3, 2)->setText(u("Pago"));
    proxy.setQuery(QStringLiteral("pago"));
    EXPECT_EQ(proxy.rowCount(), 2);
    proxy.setQuery(QStringLiteral("pago sitoe"));
    EXPECT_EQ(cases.reads, 3);
    EXPECT_EQ(shown(proxy), QStringList{u("JOAO Sitoe")});
}

TEST_F(FoldedFilterProxyTest, ARowTestNarrowsTheRowsBesideTheQuery) {
    QString wanted = u("Activo");
    proxy.setRowTest([this, &wanted](int row) { return cases.item(row, 2)->text() == wanted; });
    EXPECT_EQ(shown(proxy), QStringList{u("Conceição Macuácua")});
    proxy.setQuery(QStringLiteral("joao"));
    EXPECT_TRUE(shown(proxy).isEmpty());
    wanted = u("Em atraso");
    proxy.refilterRows();
    EXPECT_EQ(shown(proxy), QStringList{u("João Tembe")});
    proxy.setRowTest({});
    EXPECT_EQ(shown(proxy), (QStringList{u("João Tembe"), u("JOAO Sitoe")}));
}

namespace {

// `count` cases numbered from 0, whose client is "Par" on even rows and "Impar" on odd ones.
void fillAlternating(Cases& cases, int count) {
    for (int n = 0; n < count; ++n) {
        const QByteArray code = "CR-" + QByteArray::number(n).rightJustified(4, '0');
        cases.add(code.constData(), n % 2 == 0 ? "Par" : "Impar", "Activo");
    }
}

} // namespace

TEST(FoldedFilterProxy, AChangeScatteredOverTheListIsOneLayoutChangeAndKeepsTheSelection) {
    Cases cases;
    fillAlternating(cases, 400);
    FoldedFilterProxy proxy;
    proxy.setSourceModel(&cases);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The row the user stands on, which the filter keeps, and one it hides.
    const QPersistentModelIndex stays = proxy.index(201, 0);
    const QPersistentModelIndex goes = proxy.index(200, 0);
    ASSERT_EQ(stays.data().toString(), QStringLiteral("CR-0201"));

    QSignalSpy layouts(&proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy removals(&proxy, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&proxy, &QAbstractItemModel::rowsInserted);
    // "par" is in "impar" too: every row stays, and nothing is told.
    proxy.setQuery(QStringLiteral("par"));
    EXPECT_EQ(proxy.rowCount(), 400);
    EXPECT_EQ(layouts.count() + removals.count(), 0);

    // Two hundred ranges of one row each: one layout change, no range.
    proxy.setQuery(QStringLiteral("impar"));
    EXPECT_EQ(proxy.rowCount(), 200);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(stays.data().toString(), QStringLiteral("CR-0201"));
    EXPECT_EQ(stays.row(), 100);
    EXPECT_FALSE(goes.isValid());

    // And back: the rows return to their places, again at once.
    proxy.setQuery(QString());
    EXPECT_EQ(proxy.rowCount(), 400);
    EXPECT_EQ(layouts.count(), 2);
    EXPECT_EQ(insertions.count(), 0);
    EXPECT_EQ(proxy.index(200, 0).data().toString(), QStringLiteral("CR-0200"));
    EXPECT_EQ(stays.row(), 201);
}

TEST(FoldedFilterProxy, AChangeInOneBlockIsToldAsRangesAsBefore) {
    Cases cases;
    fillAlternating(cases, 400);
    for (int row = 0; row < 100; ++row) {
        cases.item(row, 2)->setText(QStringLiteral("Pago"));
    }
    FoldedFilterProxy proxy;
    proxy.setSourceModel(&cases);
    ASSERT_EQ(proxy.rowCount(), 400);
    QSignalSpy layouts(&proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy removals(&proxy, &QAbstractItemModel::rowsRemoved);
    proxy.setQuery(QStringLiteral("pago"));
    EXPECT_EQ(proxy.rowCount(), 100);
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_EQ(removals.count(), 1);
}

TEST(FoldedFilterProxy, SortingReadsEachRowOnceAndFollowsChangedCells) {
    Cases cases;
    for (int n = 0; n < 1000; ++n) {
        // An order unlike the rows': 7 is prime to 1000.
        const QByteArray code = "CR-" + QByteArray::number((n * 7) % 1000).rightJustified(4, '0');
        cases.add(code.constData(), "Cliente", "Activo");
    }
    FoldedFilterProxy proxy;
    proxy.setSourceModel(&cases);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    cases.reads = 0;
    proxy.sort(0);
    // Once a row, and the few cells the model tester checks; comparing cells as asked reads
    // about twenty thousand.
    EXPECT_LE(cases.reads, 1100);
    for (int row = 1; row < proxy.rowCount(); ++row) {
        ASSERT_LT(proxy.index(row - 1, 0).data().toString(), proxy.index(row, 0).data().toString());
    }

    // A cell that changes moves to its new place; a new row sorts into its place.
    cases.item(0, 0)->setText(QStringLiteral("CR-9999"));
    EXPECT_EQ(proxy.index(999, 0).data().toString(), QStringLiteral("CR-9999"));
    cases.add("CR-0000a", "Cliente", "Activo", 0);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("CR-0000a"));
    EXPECT_EQ(proxy.index(1, 0).data().toString(), QStringLiteral("CR-0001"));

    // Another column and order.
    proxy.sort(2, Qt::DescendingOrder);
    cases.item(5, 2)->setText(QStringLiteral("Zeta"));
    EXPECT_EQ(proxy.index(0, 2).data().toString(), QStringLiteral("Zeta"));
}
