#include "tools/regserver/RegistrationStore.h"

#include "tools/regserver/SqliteRegistrationStore.h"

std::unique_ptr<CRegistrationStore> CRegistrationStore::Open(const std::string& target, std::string& error)
{
    return CSqliteRegistrationStore::Open(target, error);
}

std::unique_ptr<CRegistrationStore> CRegistrationStore::OpenReadOnly(const std::string& target, std::string& error)
{
    return CSqliteRegistrationStore::OpenReadOnly(target, error);
}
