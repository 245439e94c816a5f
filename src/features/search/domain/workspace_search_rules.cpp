/*
 * Pure rules behind the workspace search dialog: folding text for matching, picking the sections
 * the back end searches, turning a back-end result row into display text and a target, and
 * deciding what Enter opens. No function keeps state, so the dialog can call them on every render
 * and submit. Result fields are read through `member`, and a key counts as present only when its
 * value is not null.
 */
#include "features/search/domain/workspace_search_rules.h"

#include "core/domain/text_folding.h"

namespace {

bool present(const Json& result, std::string_view key) {
    return !member(result, key).is_null();
}

// An absent or null id gives an empty string. searchResultSubtitle then shows "Referência: " with
// nothing after it, and searchResultTarget falls back to the typed text.
QString idText(const Json& result) {
    return present(result, "id") ? textForm(member(result, "id")) : QString();
}

} // namespace

QString normalizeSearchText(const QString& text) {
    return foldedText(text).trimmed();
}

QList<WorkspaceSection> matchingAreas(const QList<WorkspaceSection>& sections,
                                      const QString& text) {
    // The needle is normalised once, and each title is normalised on the same terms, so matching
    // ignores whatever foldedText removes from both sides.
    const QString needle = normalizeSearchText(text);
    QList<WorkspaceSection> found;
    for (const WorkspaceSection& section : sections) {
        if (normalizeSearchText(section.title).contains(needle)) {
            found.append(section);
        }
    }
    return found;
}

QList<WorkspaceSection> searchableSections(const QList<WorkspaceSection>& sections) {
    static const QStringList searchable{QStringLiteral("clients"), QStringLiteral("requests"),
                                        QStringLiteral("contracts")};
    QList<WorkspaceSection> found;
    for (const WorkspaceSection& section : sections) {
        if (searchable.contains(section.path)) {
            found.append(section);
        }
    }
    return found;
}

QString searchResultTitle(const Json& result) {
    // Keys are tried in this order and the first non-null one wins, so a row with both "name" and
    // "reference" shows its name.
    for (const std::string_view key : {"title", "name", "client_name", "reference"}) {
        if (present(result, key)) {
            return textForm(member(result, key));
        }
    }
    return idText(result);
}

QString searchResultSubtitle(const Json& result) {
    if (present(result, "subtitle")) {
        return textForm(member(result, "subtitle"));
    }
    return QStringLiteral("Referência: ") + idText(result);
}

WorkspaceSearchResult searchResultTarget(const Json& result, const QString& scope,
                                         const QString& typed) {
    const QString id = idText(result);
    return {present(result, "path") ? textForm(member(result, "path")) : scope,
            id.isEmpty() ? typed.trimmed() : id};
}

std::optional<WorkspaceSearchResult> searchSubmission(const QList<WorkspaceSection>& sections,
                                                      const QString& scope, const QString& text) {
    const QString typed = text.trimmed();
    // In the areas scope an empty text matches every section, so Enter opens the first section in
    // the list. Only the other scopes reject an empty text.
    if (scope == kAreasScope) {
        const QList<WorkspaceSection> found = matchingAreas(sections, typed);
        if (found.isEmpty()) {
            return std::nullopt;
        }
        // Opening an area carries no search text, so the query stays empty.
        return WorkspaceSearchResult{found.first().path, QString()};
    }
    if (typed.isEmpty()) {
        return std::nullopt;
    }
    return WorkspaceSearchResult{scope, typed};
}
