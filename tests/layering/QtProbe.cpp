// Must not build: the system's folders see no Qt header (see CMakeLists.txt).
#include <QWidget>

int ProbeQt()
{
    return sizeof(QWidget) > 0;
}
