/*
 * Tests the Picker dialog that showPicker opens over a host widget to choose one record read
 * through a FakeRepository. Client lists are read in pages of 50 with the offset, a query, a sort
 * field and a direction in the path. The tests cover paging, reversing the order, searching on
 * Return, the sort dropdown, the loading and empty states, a failed read, a newer read replacing a
 * running one, Escape, and choosing with the keyboard. Payment accounts come as one list with no
 * such controls. The fixture's open starts the task and finds the Picker under the host; finish
 * runs the task to its end and returns the chosen record, or nullopt when the dialog was closed.
 */
#include "kit/app_dropdown.h"
#include "kit/picker.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"
#include "support/typing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Builds count rows with ids "id-0" upward and names made of the prefix and the same index.
Json page(int count, const QString& prefix = QStringLiteral("Cliente")) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"id", ss(QStringLiteral("id-%1").arg(i))},
                        {"name", ss(QStringLiteral("%1 %2").arg(prefix).arg(i))}});
    }
    return rows;
}

// The multi-argument arg fills %2, %3 and %4 with q, sort and direction. For example pagePath(50)
// gives offset=50, an empty q, sort=created_at and direction=desc.
QString pagePath(int offset, const QString& direction = QStringLiteral("desc"),
                 const QString& sort = QStringLiteral("created_at"), const QString& q = {}) {
    return QStringLiteral("/clients?limit=50&offset=%1&q=%2&sort=%3&direction=%4")
        .arg(offset)
        .arg(q, sort, direction);
}

class PickerTest : public ::testing::Test {
protected:
    // The host must be shown for the picker opened on it to become visible.
    void SetUp() override {
        host.resize(900, 700);
        host.show();
    }

    Picker* open(const QString& resource = QStringLiteral("clients")) {
        // The task is kept in the fixture so it outlives open. The picker is looked up right away
        // under the host, as showPicker creates it at once.
        task.emplace(
            showPicker(DialogContext(&host), repository, resource, QStringLiteral("Cliente")));
        return host.findChild<Picker*>();
    }
    std::optional<Json> finish() {
        // Waits at most 15 seconds. Resetting the task and running events lets the closed picker
        // be deleted; one test checks it is gone.
        auto result = runSync(std::move(*task), 15s);
        task.reset();
        pumpEvents(0);
        return result;
    }

    // Finds a part by object name; it returns null when the picker has no such part.
    template <typename T> static T* part(Picker* picker, const char* name) {
        return picker->findChild<T*>(QString::fromLatin1(name));
    }
    static QStringList titles(Picker* picker) {
        QStringList result;
        auto* list = part<QListWidget>(picker, "picker-list");
        for (int i = 0; i < list->count(); ++i) {
            result.append(list->item(i)->text());
        }
        return result;
    }

    QWidget host;
    FakeRepository repository;
    // Empty until open starts a picker.
    std::optional<QCoro::Task<std::optional<Json>>> task;
};

} // namespace

TEST_F(PickerTest, OpensOnTheNewestFirstPageAndPages) {
    // All three replies are registered first, so each click is answered at once.
    repository.reply(pagePath(0), page(50));
    repository.reply(pagePath(50), page(49, QStringLiteral("Segunda")));
    repository.reply(pagePath(0, QStringLiteral("asc")), page(3, QStringLiteral("Antigo")));
    Picker* picker = open();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(repository.calls.at(0).path, pagePath(0));
    EXPECT_EQ(picker->sort(), QStringLiteral("created_at"));
    auto* previous = part<QPushButton>(picker, "picker-previous");
    auto* next = part<QPushButton>(picker, "picker-next");
    auto* direction = part<QToolButton>(picker, "picker-direction");
    EXPECT_FALSE(previous->isEnabled());
    // A full first page of 50 enables next; previous stays disabled at offset 0.
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(direction->toolTip(), QStringLiteral("Mais recentes primeiro"));
    EXPECT_EQ(titles(picker).size(), 50);

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(repository.calls.last().path, pagePath(50));
    EXPECT_EQ(picker->offset(), 50);
    EXPECT_TRUE(previous->isEnabled());
    // Next is enabled only after a full page; 49 rows mean no further page.
    EXPECT_FALSE(next->isEnabled()); // 49 rows: the last page
    EXPECT_EQ(titles(picker).first(), QStringLiteral("Segunda 0"));

    // Reversing the order starts again from the first page.
    QTest::mouseClick(direction, Qt::LeftButton);
    // Reversing the order reads offset 0 again with asc and changes the tooltip.
    EXPECT_EQ(repository.calls.last().path, pagePath(0, QStringLiteral("asc")));
    EXPECT_EQ(picker->offset(), 0);
    EXPECT_EQ(direction->toolTip(), QStringLiteral("Mais antigos primeiro"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(titles(picker), (QStringList{QStringLiteral("Antigo 0"), QStringLiteral("Antigo 1"),
                                           QStringLiteral("Antigo 2")}));

    QTest::mouseClick(part<QPushButton>(picker, "picker-close"), Qt::LeftButton);
    EXPECT_EQ(finish(), std::nullopt);
}

TEST_F(PickerTest, SearchAndSortReadFromTheFirstPage) {
    // The reply under the bare path answers the first read. The 50-row reply registered next is
    // never asked for, because two rows leave next disabled and the click makes no call.
    repository.reply(QStringLiteral("/clients"), page(2));
    Picker* picker = open();
    ASSERT_NE(picker, nullptr);
    repository.reply(pagePath(0), page(50));
    QTest::mouseClick(part<QPushButton>(picker, "picker-next"), Qt::LeftButton);
    ASSERT_EQ(repository.calls.size(), 1); // two rows: no next page

    auto* search = part<QLineEdit>(picker, "picker-search");
    // Typing alone makes no call; Return reads from offset 0 with the space in the query sent as
    // '+', and the dialog stays open.
    QTest::keyClicks(search, QStringLiteral("Ana Maria"));
    EXPECT_EQ(repository.calls.size(), 1); // typing alone does not read
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(repository.calls.last().path,
              pagePath(0, QStringLiteral("desc"), QStringLiteral("created_at"),
                       QStringLiteral("Ana+Maria")));
    EXPECT_TRUE(picker->isVisible());

    auto* sort = part<AppDropdownBox>(picker, "picker-sort");
    ASSERT_EQ(sort->count(), 5);
    EXPECT_EQ(sort->itemText(4), QStringLiteral("Saldo"));
    // setCurrentIndex does not emit activated, so the test emits it to reach the picker's handler.
    // The read that follows sorts by name and keeps the query.
    sort->setCurrentIndex(1);
    emit sort->activated(1);
    EXPECT_EQ(
        repository.calls.last().path,
        pagePath(0, QStringLiteral("desc"), QStringLiteral("name"), QStringLiteral("Ana+Maria")));
    QTest::mouseClick(part<QToolButton>(picker, "picker-search-button"), Qt::LeftButton);
    // Four calls so far: opening, Return, the sort change and the search button.
    EXPECT_EQ(repository.calls.size(), 4);

    // Choosing a row closes with that record.
    auto* list = part<QListWidget>(picker, "picker-list");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    const auto chosen = finish();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (Json{{"id", "id-1"}, {"name", "Cliente 1"}}));
}

TEST_F(PickerTest, PaymentAccountsComeWholeWithoutSearchSortOrPaging) {
    // The payment-accounts list comes as a single read with no query string. Each item's currency
    // is kept under UserRole + 1.
    repository.reply(QStringLiteral("/payment-accounts"),
                     Json::array({{{"id", "a1"}, {"name", "Caixa"}, {"currency", "MZN"}}}));
    Picker* picker = open(QStringLiteral("payment-accounts"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(repository.calls.at(0).path, QStringLiteral("/payment-accounts"));
    EXPECT_EQ(part<QLineEdit>(picker, "picker-search"), nullptr);
    EXPECT_EQ(part<AppDropdownBox>(picker, "picker-sort"), nullptr);
    EXPECT_EQ(part<QToolButton>(picker, "picker-direction"), nullptr);
    EXPECT_EQ(part<QPushButton>(picker, "picker-previous"), nullptr);
    EXPECT_EQ(part<QPushButton>(picker, "picker-next"), nullptr);
    auto* list = part<QListWidget>(picker, "picker-list");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Caixa"));
    EXPECT_EQ(list->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("MZN"));
    QTest::mouseClick(part<QPushButton>(picker, "picker-close"), Qt::LeftButton);
    EXPECT_EQ(finish(), std::nullopt);
}

TEST_F(PickerTest, EmptyResultIsToldOnlyOnceTheReadFinished) {
    // The read is held, so the picker shows loading with the progress bar, has no rows and leaves
    // next disabled. Only after the release does the empty message appear.
    repository.holdReads(true);
    repository.reply(QStringLiteral("/clients"), Json::array());
    Picker* picker = open();
    ASSERT_NE(picker, nullptr);
    pumpEvents(10);
    EXPECT_TRUE(picker->loading());
    EXPECT_TRUE(part<QProgressBar>(picker, "picker-progress")->isVisible());
    EXPECT_EQ(titles(picker), QStringList{});
    EXPECT_FALSE(part<QPushButton>(picker, "picker-next")->isEnabled());
    repository.releaseAll();
    pumpEvents(10);
    EXPECT_FALSE(picker->loading());
    EXPECT_FALSE(part<QProgressBar>(picker, "picker-progress")->isVisible());
    EXPECT_EQ(titles(picker), QStringList{QStringLiteral("Nenhum registo encontrado.")});
    // The stand-in row cannot be chosen.
    auto* list = part<QListWidget>(picker, "picker-list");
    // Clicking the message row chooses nothing, and the picker stays open.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    pumpEvents(10);
    EXPECT_TRUE(picker->isVisible());
    QTest::mouseClick(part<QPushButton>(picker, "picker-close"), Qt::LeftButton);
    EXPECT_EQ(finish(), std::nullopt);
}

TEST_F(PickerTest, AFailedReadShowsItsTextAndKeepsThePreviousRows) {
    repository.reply(pagePath(0), page(50));
    Picker* picker = open();
    ASSERT_NE(picker, nullptr);
    // A failure with status 0. Its text is shown in the error label while the 50 rows of the
    // previous page remain and loading ends.
    repository.fail(pagePath(50), QStringLiteral("Sem ligação ao servidor."), 0);
    QTest::mouseClick(part<QPushButton>(picker, "picker-next"), Qt::LeftButton);
    auto* error = part<QLabel>(picker, "picker-error");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Sem ligação ao servidor."));
    EXPECT_EQ(titles(picker).size(), 50);
    EXPECT_FALSE(picker->loading());
    // Retrying with any control clears the error.
    QTest::mouseClick(part<QPushButton>(picker, "picker-previous"), Qt::LeftButton);
    EXPECT_FALSE(error->isVisible());
    QTest::mouseClick(part<QPushButton>(picker, "picker-close"), Qt::LeftButton);
    finish();
}

TEST_F(PickerTest, ANewerReadSupersedesOneStillRunning) {
    // Both reads stay held: index 0 is the desc read made on open, index 1 the asc read made after
    // the direction click.
    repository.holdReads(true);
    repository.reply(pagePath(0), page(1, QStringLiteral("Recente")));
    repository.reply(pagePath(0, QStringLiteral("asc")), page(1, QStringLiteral("Antigo")));
    Picker* picker = open();
    ASSERT_NE(picker, nullptr);
    // Rows cannot be chosen while a page loads, but the direction can change.
    QTest::mouseClick(part<QToolButton>(picker, "picker-direction"), Qt::LeftButton);
    ASSERT_EQ(repository.heldCount(), 2);
    // The later asc read finishes first and its row is shown. When the earlier read finishes
    // afterwards its rows are dropped, so the list stays the same.
    repository.release(1);
    pumpEvents(5);
    EXPECT_EQ(titles(picker), QStringList{QStringLiteral("Antigo 0")});
    EXPECT_FALSE(picker->loading());
    repository.release(0);
    pumpEvents(5);
    EXPECT_EQ(titles(picker), QStringList{QStringLiteral("Antigo 0")});
    QTest::mouseClick(part<QPushButton>(picker, "picker-close"), Qt::LeftButton);
    finish();
}

TEST_F(PickerTest, EscapeInTheSearchFieldClosesItAsFecharDoes) {
    repository.reply(pagePath(0), page(3));
    Picker* picker = open();
    ASSERT_NE(picker, nullptr);
    // Waits until the dialog is visible and some widget holds focus before clicking into the
    // search field.
    ASSERT_TRUE(waitUntil([&] { return picker->isVisible() && QApplication::focusWidget(); }));
    auto* search = part<QLineEdit>(picker, "picker-search");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("Cli")));
    // Escape goes to the widget holding focus, the search field. The picker closes with no record
    // and is removed from the host.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(finish(), std::nullopt);
    EXPECT_EQ(host.findChild<Picker*>(), nullptr);
}

// Without a mouse: Down from the search field goes to the first record, the arrows walk the list
// and Return chooses the record under the keyboard.
TEST_F(PickerTest, TheArrowsAndReturnChooseARecord) {
    repository.reply(pagePath(0), page(3));
    Picker* picker = open();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->isVisible() && !picker->loading(); }));
    auto* search = part<QLineEdit>(picker, "picker-search");
    auto* list = part<QListWidget>(picker, "picker-list");
    ASSERT_TRUE(clickToFocus(search));
    // Down in the search field moves focus to the list on row 0. Down in the list moves to row 1,
    // and Return chooses that row's record.
    QTest::keyClick(search, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    const std::optional<Json> chosen = finish();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(readText(*chosen, "id"), QStringLiteral("id-1"));
}
