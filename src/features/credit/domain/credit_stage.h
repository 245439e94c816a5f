#pragma once

#include <QString>
#include <QStringList>

// The seven credit stage modules are named by their route keys, in workflow order:
// creditStageRouteKeys() of the workspace. "credit-status" and "credit-restructuring" work on
// loans, the other five on credit requests.

// The fixed descriptor of one stage module.
struct StageMeta {
    QString title;
    QString description;
    // The header's create button.
    QString actionLabel;
    // The module icon by its name in the icon fonts ("Gavel24Regular"), drawn in `color`.
    QString icon;
    // ARGB.
    quint32 color = 0;
    // The status filter's words after "Todos" (the status module filters by words of its own).
    QStringList statuses;
};

// The descriptor of a stage key; any other key reads the "financing" one.
const StageMeta& stageMeta(const QString& stageKey);
// True for the two modules that list loans rather than requests.
bool isLoanStage(const QString& stageKey);

// The Portuguese label of a status code: the code itself when it is unknown, "Pendente" when
// it is empty.
QString creditStatusLabel(const QString& status);
// The step (0 to 4) of the five-step process timeline a status code stands at.
int creditStatusStep(const QString& status);
// "Pedido", "Análise", "Aprovação", "Autorização", "Desembolso".
const QStringList& creditTimelineSteps();

// Whether the module of `stageKey` lists a case in `status`; an unknown key lists everything.
bool isEligibleForStage(const QString& stageKey, const QString& status);
