// korvo_ui/pch.h — the Qt and standard headers that the code on Qt includes, precompiled once for
// korvo_ui and reused by every library, program and benchmark on Qt (see korvo_use_pch).
#pragma once

#include "cmake/pch_core.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QWidget>
