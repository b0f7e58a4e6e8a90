// korvo_ui/pch_test.h — the precompiled header of the test programs on Qt: korvo_ui's, with
// GoogleTest and GoogleMock.
#pragma once

#include "korvo_ui/pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
