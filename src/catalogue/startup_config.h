// The part of config.xml that start-up needs before anything else: the installed languages and the
// application name.
//
// Threads: the main thread during start-up, before the worker exists.
#pragma once

#include <filesystem>

// Clears SupportedLanguages, then reads config.xml: `config` > `language.info` gives CurrentLanguageId
// (`default_lan`) and one supported language per `lan` child (`value`); `software`, searched after
// `language.info`, gives the application name (`caption`, through SetApplicationName). False when the
// file is missing or not well-formed: then no language is supported and the current language and the
// application name stay as they were. An empty caption, or one holding "/" (the name forms folder and
// file names), leaves the application name unchanged too.
bool ReadStartupConfig(const std::filesystem::path& config_file);
// The same for config.xml next to the executable.
bool ReadStartupConfig();
