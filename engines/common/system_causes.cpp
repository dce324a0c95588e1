/*
 * Maps an errno to a short French wording of its cause, and gives the same wording with its
 * accents replaced by plain ASCII letters. The plain form is always derived from the accented
 * table, so each cause is written in one place only.
 */
#include "system_causes.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace ombreval {

std::string system_cause(int error) {
  switch (error) {
    case EACCES: case EPERM: return "accès refusé";
    case ENOENT: return "fichier ou dossier introuvable";
    case ELOOP: return "boucle de liens symboliques";
    case ENOSPC: return "disque plein";
    case EDQUOT: return "quota du disque dépassé";
    case EFBIG: return "taille de fichier limite dépassée";
    case EROFS: return "système de fichiers en lecture seule";
    case EIO: return "erreur d'entrée-sortie";
    case EISDIR: return "un dossier porte ce nom";
    case EMFILE: case ENFILE: return "trop de fichiers ouverts";
    case ENOMEM: return "mémoire insuffisante";
    case ENAMETOOLONG: return "nom de fichier trop long";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case EBUSY: case ETXTBSY: return "fichier occupé";
    case EXDEV: return "dossiers sur deux systèmes de fichiers";
    case ENOLCK: return "le système de fichiers ne garde pas de verrous";
    // A failure the system gave no cause for.
    case 0: return "cause inconnue";
    // An unlisted code keeps its number in the message, so error 42 gives "erreur système 42".
    default: return "erreur système " + std::to_string(error);
  }
}

std::string system_cause_plain(int error) {
  // The accented letters of the table, each with its plain letter.
  static constexpr std::pair<std::string_view, char> plain[] = {
      {"é", 'e'}, {"è", 'e'}, {"ê", 'e'}, {"à", 'a'}, {"â", 'a'}, {"î", 'i'},
      {"ô", 'o'}, {"û", 'u'}, {"ù", 'u'}, {"ç", 'c'}, {"'", ' '}};
  const std::string text = system_cause(error);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [accented, letter] : plain) {
      // Accented letters are multi-byte in UTF-8. A match writes one letter and skips all its
      // bytes, so "système" becomes "systeme".
      if (std::string_view(text).substr(i, accented.size()) == accented) {
        out.push_back(letter);
        i += accented.size();
        replaced = true;
        break;
      }
    }
    // Any byte that matches no entry is copied as it stands.
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

}  // namespace ombreval
