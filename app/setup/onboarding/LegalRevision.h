#pragma once

#include <QString>

namespace corvant {

// The revision of the legal documents this program ships: the digest that
// LegalDocuments::contentRevision gives for their texts, also stated in the shipped file. A change
// of any text needs a new value here and in the file (the legal documents test prints it).
inline QString legalDocumentsRevision() {
    return QStringLiteral("753a62b6830b8a81b905c134ac37e8273298e8bff2030d5ea7e5145958b3d449");
}

} // namespace corvant
