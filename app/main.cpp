#include "app/RegMainApp.h"

namespace {

CRegMainApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    return theApp.Run(argc, argv);
}
