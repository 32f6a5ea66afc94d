/*
 * The modem route's Send gives E_NOTIMPL, which differs from kSent, so SendDialRoute reports a
 * failure.
 */
#include "transmit/DialTransmit.h"

#include "platform/com/Unknown.h"

LONG CDialTransmit::Send()
{
    return E_NOTIMPL;
}

LONG CDialTransmit::IsAvailable()
{
    return 0;
}

RouteOutcome SendDialRoute(CTransmitMechanism& route)
{
    return route.Send() == CDialTransmit::kSent ? RouteOutcome::Sent(true) : RouteOutcome::Failed();
}
