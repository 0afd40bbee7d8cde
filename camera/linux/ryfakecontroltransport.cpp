/*
 * Fakes a camera's UVC control endpoint: it records every request, then answers it from the
 * controls table by unit and selector.
 */
#include "ryfakecontroltransport.h"

bool RYFakeControlTransport::send(UVCRequest& request)
{
    // Recorded before the lookup, so requests to unlisted controls are kept too.
    requests.append(request);
    const auto found = controls.find({request.unit(), request.selector()});
    if (found == controls.end())
        return false;
    Control& control = found->second;
    qint64 answer = 0;
    switch (request.bRequest) {
    case UVCRequestCode::kSetCur:
        // SET_CUR stores the value without checking it against min or max.
        control.cur = qint64(request.data);
        return true;
    case UVCRequestCode::kGetCur:
        answer = control.cur;
        break;
    case UVCRequestCode::kGetMin:
        answer = control.min;
        break;
    case UVCRequestCode::kGetMax:
        answer = control.max;
        break;
    default:
        // Request codes other than SET_CUR, GET_CUR, GET_MIN and GET_MAX fail even for a listed
        // control.
        return false;
    }
    request.data = uvcLowBytes(quint64(answer), request.wLength);
    return true;
}
