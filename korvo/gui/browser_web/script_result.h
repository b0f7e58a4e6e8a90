// korvo/gui/browser_web/script_result.h — what a page call's evaluation says about the script:
// whether the page ran it at all. The page's entry points answer "started" at once and report
// the real answer through the page channel, so only a missing result counts.
//   if (script_did_not_run(value)) inspect->fail_call(id, kScriptDidNotRun);
#pragma once

#include <QtCore/QVariant>

#include <optional>
#include <string>
#include <string_view>

namespace korvo::gui::browser_web {

inline constexpr std::string_view kScriptDidNotRun =
    "the page did not run the script: it has a syntax error (statements need --body), or the "
    "page has not loaded yet";

// The value as compact JSON text (a lone scalar too); a value with no JSON form reads as null.
std::string json_text(const QVariant& value);

// No result (a syntax error, a page not loaded), or one whose JSON text is empty.
bool script_did_not_run(const QVariant& value);

}  // namespace korvo::gui::browser_web
