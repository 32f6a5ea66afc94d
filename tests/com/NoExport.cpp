// A library that loads but is no component server: it exports no DllGetClassObject.
extern "C" int KestrinTestNotAServer()
{
    return 1;
}
