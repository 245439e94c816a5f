#pragma once

class PlatformRegistry;

// Registers the native services the application library uses, in this order under their fixed
// names: deep links, file dialogs, secure storage, preferences, URL opening.
void registerGeneratedPlugins(PlatformRegistry& registry);
