#pragma once
// The band report engine: layouts, page model, renderers, exports and preview.
#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/PageModel.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/RowSource.h"
