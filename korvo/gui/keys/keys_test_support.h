// korvo/gui/keys/keys_test_support.h — the modifier masks as one-letter constants, so the key
// tests' tables of chords read as the chords do.
//   {Qt::Key_C, C | S, "\x03", true},  // Ctrl+Shift+C
#pragma once

#include <QtCore/Qt>

namespace korvo::gui::keys {

inline constexpr int C = Qt::ControlModifier, S = Qt::ShiftModifier, A = Qt::AltModifier,
                     M = Qt::MetaModifier;

}  // namespace korvo::gui::keys
