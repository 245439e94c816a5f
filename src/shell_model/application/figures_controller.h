#pragma once

#include "core/domain/json.h"
#include "data/application/resource_controller.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

// One map of figures a screen reads from one path (the dashboard, the reports page).
class FiguresController : public ResourceController {
    Q_OBJECT
public:
    // `path` is asked at every load.
    FiguresController(std::function<Repository&()> repository, std::function<QString()> path,
                      QObject* parent = nullptr);

    // The figures: an object, empty until the first reply.
    const Json& metrics() const { return m_metrics; }
    bool isEmpty() const override { return m_metrics.empty(); }
    // Drops the figures shown (a new screen waits for its reply).
    void forgetFigures() { m_metrics = Json::object(); }

    // Never throws; false when failed or overtaken. A reply that is not an object fails.
    QCoro::Task<bool> load();

    // The apply step of a load.
    void applyFigures(Json metrics) { m_metrics = std::move(metrics); }

private:
    std::function<QString()> m_path;
    Json m_metrics = Json::object();
};
