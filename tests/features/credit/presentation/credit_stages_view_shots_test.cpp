/*
 * Captures screenshots of the financing, approval and loan status screens, at 1280 and 800 wide
 * and in both themes, each with a case open in the detail panel. Before saving, it checks the
 * column widths against the header texts and the cell texts. It uses the fixture's open, rowOf and
 * rowButton helpers. The theme is global, so it is set back to light at the end, where the next
 * test expects it.
 */
#include "credit_stages_view_support.h"

#include "theme/app_theme.h"
#include "support/screenshots.h"

#include <QFontMetrics>
#include <QHeaderView>

// Pictures of three modules, wide and narrow, light and dark, with a case open in the panel.
// Wide, every column is at least as wide as its header and its texts, so nothing is cut in them
// (narrow, the columns give up room to one another, and texts may wrap).
TEST_F(CreditStagesViewTest, ScreenshotsOfThreeModulesAtTwoWidthsInBothThemes) {
    struct Shot {
        const char* key;
        // The text looked up in column 0: the display code for requests, the client for loans.
        const char* row;
    };
    const Shot shots[] = {
        {"financing", "FIN-001"}, {"credit-approval", "APR-020"}, {"credit-status", "Hugo Sitoe"}};
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        for (const int width : {1280, 800}) {
            for (const Shot& shot : shots) {
                SCOPED_TRACE(std::string(shot.key) + " " + std::to_string(width));
                // Each open replaces the previous view, so every shot starts from a freshly loaded
                // screen.
                open(QLatin1String(shot.key), QStringLiteral("manager"), {width, 900});
                const int row = rowOf(QString::fromUtf8(shot.row));
                ASSERT_GE(row, 0);
                // Loan rows open the panel through "credit-row-open", request rows through
                // "credit-row-detail".
                auto opener = rowButton(row, loanModule() ? QStringLiteral("credit-row-open")
                                                           : QStringLiteral("credit-row-detail"));
                ASSERT_NE(opener, nullptr);
                opener->click();
                // The height is at least 900, or more if the size hint with the panel open asks
                // for it, so the grab holds the whole panel.
                view->resize(width, std::max(900, view->sizeHint().height()));
                pumpEvents(30);

                QTableView* tableView = table()->view();
                const QFontMetrics metrics(tableView->font());
                QHeaderView* header = tableView->horizontalHeader();
                // The last column is left out of both checks.
                for (int c = 0; c < model()->columnCount() - 1; ++c) {
                    const int section = header->sectionSize(c);
                    EXPECT_GE(section, metrics.horizontalAdvance(
                                           model()->headerData(c, Qt::Horizontal).toString()))
                        << c;
                    // Cell texts are checked only at 1280, with 12 pixels to spare. For example, a
                    // text 100 wide needs a section wider than 112. The header check holds at both
                    // widths.
                    for (int r = 0; width == 1280 && r < model()->rowCount(); ++r) {
                        const QString text = model()->index(r, c).data().toString();
                        EXPECT_GT(section, metrics.horizontalAdvance(text) + 12)
                            << text.toStdString();
                    }
                }
                // For example, "credit_stages_financing_1280_light.png".
                const QString name =
                    QStringLiteral("credit_stages_%1_%2_%3.png")
                        .arg(QLatin1String(shot.key))
                        .arg(width)
                        .arg(brightness == Brightness::Dark ? QStringLiteral("dark")
                                                            : QStringLiteral("light"));
                EXPECT_TRUE(view->grab().save(screenshotPath(name)));
            }
        }
    }
    applyAppTheme(appTheme(Brightness::Light));
}
