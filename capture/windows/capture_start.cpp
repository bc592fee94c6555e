#include "capture/pcap/capture_start.h"

#include "capture/windows/capture_report.h"

#include <QString>
#include <QVariant>

namespace av {

CaptureCode startCapture(CPacketcap& capture, int interfaceNumber, DatagramSink& owner,
                         const ErrorLog& log) {
    const CaptureCode code = capture.start(interfaceNumber, owner);
    // Windows has two ways to capture: the line says which one runs, or, when neither can,
    // the code's text and what each lacks.
    const QString report = capture.property(kCaptureReportProperty).toString();
    if (!report.isEmpty())
        log.write(report.toStdString());
    else if (code != CaptureCode::Capturing)
        log.write(captureErrorText(code));
    return code;
}

} // namespace av
