/*
 * ProductsScreenTest is the fixture for the products screen. SetUp starts the loopback road and
 * makes its client the host's active one. serve scripts the products and credit-type reads, and
 * open builds CreditProductsView in the host window, then waits for its first load to end. action
 * and rowOf find table rows by product name, and tests call serve before open so the first load
 * finds its replies.
 */
#pragma once

#include "kit/data_table.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "features/products/presentation/credit_products_view.h"
#include "products_road.h"
#include "support/fake_workspace_host.h"
#include "support/painted_actions.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <memory>

// The products screen in a shell over the real data road to a loopback back end.
class ProductsScreenTest : public ::testing::Test, protected ProductsRoad {
protected:
    void SetUp() override {
        ASSERT_TRUE(startRoad());
        host.active = client.get();
    }

    void serve(const Json& products, const Json& types = Json::array()) {
        backend.answer("GET", "/products?limit=100&offset=0", ScriptedReply::json(products));
        backend.answer("GET", "/credit-types", ScriptedReply::json(types));
    }

    CreditProductsView* open(QSize size = {1280, 800}) {
        view = new CreditProductsView(host, host.window.get());
        EXPECT_TRUE(showExposed(host.window.get(), size));
        view->resize(size);
        view->show();
        // After loading ends, events are pumped so the table is laid out and painted before tests
        // look for painted actions.
        EXPECT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
        pumpEvents(10);
        return view;
    }

    std::shared_ptr<PaintedAction> action(int row, const QString& name) {
        return paintedAction(view->table(), row, name);
    }
    // Gives -1 when the name is not among the visible rows.
    int rowOf(const QString& name) const { return int(view->visibleNames().indexOf(name)); }

    FakeWorkspaceHost host;
    CreditProductsView* view = nullptr;
};
