#pragma once

class RouteRegistry;
struct ScreenBuild;
struct ScreenInstance;

// A list of the back end's records: its own page of 50 rows of the route (or of the build's
// argument), read with the shell's search text; a move to another list hands it the new route.
// Its row menu's writes are those the shell composed (`setRecordRowActions`).
ScreenInstance recordListScreen(const ScreenBuild& build);

// The record lists with a route of their own ("users", "requests", "payments", ...) and, for
// every other key, a list of the back end's records under that key.
void registerRecordListRoutes(RouteRegistry& registry);
