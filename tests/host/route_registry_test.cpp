/*
 * These tests check how RouteRegistry resolves a key. An exact spec wins, then a prefix family,
 * then the fallback. They also check that re-adding a key keeps that key's position, and that
 * `screenWithSetter` passes an argument on to a widget setter.
 */
#include "host/route_registry.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// The screen defaults to "page", so each test sets only the fields it checks.
RouteSpec spec(QString key, QString title, QString screen = QStringLiteral("page")) {
    return RouteSpec{.key = std::move(key), .title = std::move(title), .screen = std::move(screen)};
}

} // namespace

// Keys built by the family are not stored. After `resolve("report-x")`, `find` still returns
// nullptr. Until a fallback is set, an unserved key resolves to a spec with an empty screen.
TEST(RouteRegistry, AKeyIsServedByItsOwnSpecThenItsFamilyThenTheFallback) {
    RouteRegistry registry;
    registry.add(spec(QStringLiteral("report-bm"), QStringLiteral("Carta para BM")));
    registry.addFamily(QStringLiteral("report-"), [](const QString& key) {
        return spec(key, QStringLiteral("family"), QStringLiteral("report"));
    });
    EXPECT_EQ(registry.resolve(QStringLiteral("report-x")).key, QStringLiteral("report-x"));
    EXPECT_EQ(registry.resolve(QStringLiteral("x")).screen, QString()); // nothing serves it yet
    registry.setFallback([](const QString& key) { return spec(key, {}, QStringLiteral("list")); });

    EXPECT_EQ(registry.resolve(QStringLiteral("report-bm")).title, QStringLiteral("Carta para BM"));
    EXPECT_EQ(registry.resolve(QStringLiteral("report-x")).title, QStringLiteral("family"));
    EXPECT_EQ(registry.resolve(QStringLiteral("journal")).screen, QStringLiteral("list"));
    EXPECT_EQ(registry.find(QStringLiteral("report-x")), nullptr);
}

TEST(RouteRegistry, ALaterSpecReplacesAPlaceholderInItsPlace) {
    RouteRegistry registry;
    registry.add(spec(QStringLiteral("a"), QStringLiteral("A")));
    registry.add(spec(QStringLiteral("collections"), QStringLiteral("placeholder")));
    registry.add(spec(QStringLiteral("b"), QStringLiteral("B")));
    // Adding "collections" a second time replaces the first entry at index 1 instead of appending
    // a fourth route.
    registry.add(spec(QStringLiteral("collections"), QStringLiteral("Cobranças")));
    ASSERT_EQ(registry.routes().size(), 3);
    EXPECT_EQ(registry.routes().at(1).title, QStringLiteral("Cobranças"));
}

TEST(RouteRegistry, AScreenSetterHandsTheArgumentToItsScreen) {
    QLabel label;
    // `setArgument` returns true once the text has reached the label.
    const ScreenInstance screen = screenWithSetter(&label, &QLabel::setText);
    ASSERT_TRUE(screen.setArgument);
    EXPECT_TRUE(screen.setArgument(QStringLiteral("Vencidos")));
    EXPECT_EQ(label.text(), QStringLiteral("Vencidos"));
}
