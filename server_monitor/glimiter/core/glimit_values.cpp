/*
 * Passes the sheet's limits, upper first, through the common normalising.
 */
#include "server_monitor/glimiter/core/glimit_values.h"

namespace av::avmoni {

GLimits limitsFrom(const GlimitValues& v) {
    return normaliseGLimits(GLimits{v.upperLimit, v.lowerLimit});
}

} // namespace av::avmoni
