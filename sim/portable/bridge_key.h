// The RSA key pair of the simulated bridges, made for them and protecting nothing else. The public exponent is 65537.
#pragma once

#include <optional>

#include "common/bytes.h"

namespace ostrivan::sim::portable {

inline constexpr char kBridgeModulus[] =
    "c4a1c6defb3268a42807afb964b06929bd7b98e74013dffccf31e5598e5bcc38161ffa320f0383f79883eae6e86c9516efb12eeb"
    "3616e51c53b042213d33a5dcbf0b269c0837498688ef4fd25fd7d310ab45f7345df44e711b5f737b5a95f05d676d1eb8b897db06"
    "d600f691444431b6c71a2d321578c9a5b7f1dad9601c1fba0eb7e23abd98ae2cf11b6f17a02f86897313758ff8ea43e0d494fe84"
    "19203ce0f9771c07d41c7d5f18d73bda57d624155676c49f18c9417fd1086385b2df81f21d38646c9132c2119e52279a804026cd"
    "4cce73dfd3059c091f16b00435a157280796b4af8ef8b19d905a812093900c24a778f80b009de5d28559478042d69a01";

inline constexpr char kBridgePrivateExponent[] =
    "04aca20ecb72d32d183cb7bd8b5d92d338beabfc8224b39c475f41880ed5731fa0010580743e04008d73aa908961a305e24fb86e"
    "2a4e0f20bfcff519b115842e875f835681221887cfc3a36cfc823097f2b32d57cbcc95efca80be3ce64fd4e0b78e0ef8a7b1880f"
    "75643691eec911a07a42e84ad77487c70b17bf39432ac99673b0688239bb5567407387b9a170f032e59314635ea3736859d3ba0f"
    "7d942b652007c34e2f23ae818737b3d9a185f10afba44f5ff8533f5342f9adf3426927d14f924bc927ebc42308cfce056c1d2a7b"
    "9a27efaee8f19e83c070a0680b346df526418d7feb63c7134622ef3d5b2dc4dac0af9ba1a5f944bdeb952c0a606df9c5";

// RSAES-OAEP with SHA-256 and an empty label; nothing for a block that does not decode.
std::optional<Bytes> DecryptWithBridgeKey(ByteView ciphertext);

// The maker's key with which the bridges check writes to their shadow areas. The product's default setting holds the
// same key, scrambled.
inline constexpr char kShadowKey[] = "2194201edeec93af6c47fd8af8bde427a3754946ec7d58460e27cec20fd20747";

}  // namespace ostrivan::sim::portable
