#include "tools/regserver/RegistrationStore.h"

#include "tools/regserver/DatabaseTarget.h"
#include "tools/regserver/PostgresRegistrationStore.h"
#include "tools/regserver/SqliteRegistrationStore.h"

std::unique_ptr<CRegistrationStore> CRegistrationStore::Open(const std::string& target, std::string& error)
{
    if (IsPostgresUri(target))
        return CPostgresRegistrationStore::Open(target, error);
    return CSqliteRegistrationStore::Open(target, error);
}

std::unique_ptr<CRegistrationStore> CRegistrationStore::OpenReadOnly(const std::string& target, std::string& error)
{
    if (IsPostgresUri(target))
        return CPostgresRegistrationStore::OpenReadOnly(target, error);
    return CSqliteRegistrationStore::OpenReadOnly(target, error);
}

bool CRegistrationStore::List(std::ostream& out, std::string& error)
{
    CRegistrationListing listing(out);
    return ReadRows(
        {}, [&listing](const ListingRow& row) { listing.Add(row); }, error);
}
