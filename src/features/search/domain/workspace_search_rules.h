#pragma once

#include "core/domain/json.h"
#include "shell_model/domain/workspace_sections.h"

#include <QList>
#include <QString>

#include <optional>

// What the search dialog returns: the route to open and the text to search it for.
struct WorkspaceSearchResult {
    QString path;
    QString query;
    bool operator==(const WorkspaceSearchResult&) const = default;
};

// The scope of the areas found on the device; the others are searchable section paths.
inline const QString kAreasScope = QStringLiteral("areas");

// Text for accent-blind, case-blind matching: `foldedText`, trimmed.
QString normalizeSearchText(const QString& text);

// The sections whose normalised title holds the normalised text, in list order; all for an
// empty text.
QList<WorkspaceSection> matchingAreas(const QList<WorkspaceSection>& sections, const QString& text);

// The sections that the back end searches ("clients", "requests", "contracts"), in list order.
QList<WorkspaceSection> searchableSections(const QList<WorkspaceSection>& sections);

// A result row of the back end: its title (title, name, client_name, reference, else the id),
// its subtitle (subtitle, else "Referência: <id>") and what a tap opens (its path, else the
// scope; its id, else the typed text).
QString searchResultTitle(const Json& result);
QString searchResultSubtitle(const Json& result);
WorkspaceSearchResult searchResultTarget(const Json& result, const QString& scope,
                                         const QString& typed);

// What Enter opens: the first matching area in the areas scope, else the scope itself searched
// for the typed text; nothing for no match or an empty text.
std::optional<WorkspaceSearchResult> searchSubmission(const QList<WorkspaceSection>& sections,
                                                      const QString& scope, const QString& text);
