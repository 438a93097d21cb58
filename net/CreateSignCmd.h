#pragma once
// CreateSignCmd: a record of signing inputs. The Authorization header is built from its own
// dictionary (RequestSignature) and does not go through this record.

#include <cstdint>
#include <string>

#include "core/JsonRecord.h"

namespace ts {

struct CreateSignCmd {
    std::string PublicKey;
    std::string PrivateKey;
    std::int64_t Timestamp = 0;
    std::string Version;
    std::string Client;
    std::string Device;
    std::string Method;

    CreateSignCmd() = default;
    CreateSignCmd(std::string publicKey, std::string privateKey, std::int64_t timestamp, std::string version,
                  std::string client, std::string device, std::string method)
        : PublicKey(std::move(publicKey)),
          PrivateKey(std::move(privateKey)),
          Timestamp(timestamp),
          Version(std::move(version)),
          Client(std::move(client)),
          Device(std::move(device)),
          Method(std::move(method)) {}

    TS_RECORD(CreateSignCmd, PublicKey, PrivateKey, Timestamp, Version, Client, Device, Method)
};

}  // namespace ts
