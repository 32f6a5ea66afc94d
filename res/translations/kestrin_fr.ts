<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>Kestrin</name>
    <message>
        <source>&amp;About KestrinRegMain...</source>
        <translation>À &amp;propos de KestrinRegMain...</translation>
    </message>
    <message>
        <source>Mail:	Kestrin Devices, Inc.
	Product Registration Department
	1200 Example Parkway, Suite 400
	Springfield, OR 97477 USA

Fax:	+1 541 555 0142</source>
        <translation>Poste&#xa0;:	Kestrin Devices, Inc.
	Service d&apos;enregistrement des produits
	1200 Example Parkway, Suite 400
	Springfield, OR 97477 USA

Télécopieur&#xa0;:	+1 541 555 0142</translation>
    </message>
    <message>
        <source>Kestrin Product Registration</source>
        <translation>Enregistrement des produits Kestrin</translation>
    </message>
    <message>
        <source>Customer Information</source>
        <translation>Renseignements sur le client</translation>
    </message>
    <message>
        <source>Application Information</source>
        <translation>Renseignements sur les applications</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Renseignements sur les appareils</translation>
    </message>
    <message>
        <source>NOTE: To save postage and also register for a valuable prize, attach the
printout to the postage-paid warranty card included with your Kestrin product,
complete the survey on the card, and mail it to the address below.</source>
        <translation>REMARQUE&#xa0;: Pour économiser les frais de poste et tenter de gagner un prix,
joignez l&apos;imprimé à la carte de garantie port payé fournie avec votre produit,
remplissez le sondage de la carte et postez-la à l&apos;adresse ci-dessous.</translation>
    </message>
    <message>
        <source>example model no.: </source>
        <translation>exemple de modèle&#xa0;: </translation>
    </message>
    <message>
        <source>One or more required fields are blank.
Please supply all required information.

Thank You.</source>
        <translation>Un ou plusieurs champs obligatoires sont vides.
Veuillez fournir tous les renseignements demandés.

Merci.</translation>
    </message>
    <message>
        <source>Attempting to send too much data for default browser.
Use BACK button to return to previous screens and select fewer products to register.</source>
        <translation>Trop de données à envoyer au navigateur par défaut.
Revenez aux écrans précédents avec le bouton Précédent et choisissez moins de produits.</translation>
    </message>
    <message>
        <source>No transmission mechanisms detected!</source>
        <translation>Aucun moyen de transmission détecté!</translation>
    </message>
    <message>
        <source>Unable to complete product registration at this time, please try again later or use the postage-paid card supplied with your Kestrin product.

Thank you.</source>
        <translation>Impossible de terminer l&apos;enregistrement pour le moment. Réessayez plus tard ou utilisez la carte port payé fournie avec votre produit Kestrin.

Merci.</translation>
    </message>
    <message>
        <source>Unable to perform registration due to RavIrezo error.</source>
        <translation>Enregistrement impossible en raison d&apos;une erreur de RavIrezo.</translation>
    </message>
    <message>
        <source>Unable to add device, possible duplicate.</source>
        <translation>Impossible d&apos;ajouter l&apos;appareil, doublon possible.</translation>
    </message>
    <message>
        <source>KestrinRegMain Version 1.0.0.2</source>
        <translation>KestrinRegMain version 1.0.0.2</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 Kestrin Devices, Inc.</source>
        <translation>Droit d&apos;auteur © 2026 Kestrin Devices, Inc.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About KestrinRegMain</source>
        <translation>À propos de KestrinRegMain</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Suivant &gt;</translation>
    </message>
    <message>
        <source>Register Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>By registering your Kestrin products you become eligible for many benefits including:</source>
        <translation>En enregistrant vos produits Kestrin, vous profitez de nombreux avantages, dont&#xa0;:</translation>
    </message>
    <message>
        <source>- Free Kestrin newsletters</source>
        <translation>- Bulletins Kestrin gratuits</translation>
    </message>
    <message>
        <source>- KestrinCare activation (US &amp;&amp; Canada Only)</source>
        <translation>- Activation de KestrinCare (Canada &amp;&amp; É.-U. seulement)</translation>
    </message>
    <message>
        <source>- A chance to win a valuable prize!</source>
        <translation>- La chance de gagner un prix de valeur!</translation>
    </message>
    <message>
        <source>Welcome to the Kestrin Product Registration Wizard!</source>
        <translation>Bienvenue dans l&apos;assistant d&apos;enregistrement des produits Kestrin!</translation>
    </message>
    <message>
        <source>*First Name:</source>
        <translation>*Prénom&#xa0;:</translation>
    </message>
    <message>
        <source> Address 2:</source>
        <translation> Adresse 2&#xa0;:</translation>
    </message>
    <message>
        <source>*City:</source>
        <translation>*Ville&#xa0;:</translation>
    </message>
    <message>
        <source>*Zip/Postal:</source>
        <translation>*Code postal&#xa0;:</translation>
    </message>
    <message>
        <source> Title:</source>
        <translation> Titre&#xa0;:</translation>
    </message>
    <message>
        <source> Company:</source>
        <translation> Entreprise&#xa0;:</translation>
    </message>
    <message>
        <source>*Address 1:</source>
        <translation>*Adresse 1&#xa0;:</translation>
    </message>
    <message>
        <source>*Country:</source>
        <translation>*Pays&#xa0;:</translation>
    </message>
    <message>
        <source>*State/Province: (US &amp;&amp; Canada)</source>
        <translation>*Province/État&#xa0;: (Canada &amp;&amp; É.-U.)</translation>
    </message>
    <message>
        <source>*Last Name:</source>
        <translation>*Nom&#xa0;:</translation>
    </message>
    <message>
        <source>* denotes a required field.</source>
        <translation>* indique un champ obligatoire.</translation>
    </message>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; Précédent</translation>
    </message>
    <message>
        <source>M.I.</source>
        <translation>Init.</translation>
    </message>
    <message>
        <source>*Province: (Outside US &amp;&amp; Canada)</source>
        <translation>*Province&#xa0;: (hors Canada &amp;&amp; É.-U.)</translation>
    </message>
    <message>
        <source>Select the Kestrin applications you wish to register:</source>
        <translation>Sélectionnez les applications Kestrin à enregistrer&#xa0;:</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Display registered applications.</source>
        <translation>Afficher les applications enregistrées.</translation>
    </message>
    <message>
        <source>Application Registration</source>
        <translation>Enregistrement des applications</translation>
    </message>
    <message>
        <source> Fax:</source>
        <translation> Télécopieur&#xa0;:</translation>
    </message>
    <message>
        <source> E-mail:</source>
        <translation> Courriel&#xa0;:</translation>
    </message>
    <message>
        <source>Please send e-mail newsletters.</source>
        <translation>Envoyez-moi les bulletins par courriel.</translation>
    </message>
    <message>
        <source>*Telephone:</source>
        <translation>*Téléphone&#xa0;:</translation>
    </message>
    <message>
        <source>The following information will allow Kestrin to provide you with the best product and customer support possible.</source>
        <translation>Ces renseignements permettront à Kestrin de vous offrir le meilleur soutien technique et service à la clientèle possibles.</translation>
    </message>
    <message>
        <source> Comments:</source>
        <translation> Commentaires&#xa0;:</translation>
    </message>
    <message>
        <source>Customer Contact Information:</source>
        <translation>Coordonnées du client</translation>
    </message>
    <message>
        <source>To complete the product registration over the Internet,
click the Internet button.</source>
        <translation>Pour terminer l&apos;enregistrement par Internet,
cliquez sur le bouton Internet.</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>To complete the product registration by using a modem,
click the Dial button.</source>
        <translation>Pour terminer l&apos;enregistrement par modem,
cliquez sur le bouton Composer.</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Composer</translation>
    </message>
    <message>
        <source>To complete the product registration by fax or mail, click the Print button then fax or mail the printout to the address below.</source>
        <translation>Pour terminer l&apos;enregistrement par télécopieur ou par la poste, cliquez sur Imprimer, puis envoyez l&apos;imprimé à l&apos;adresse ci-dessous.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>To complete the product registration at some other time, click on Register Later.</source>
        <translation>Pour terminer l&apos;enregistrement une autre fois, cliquez sur Plus tard.</translation>
    </message>
    <message>
        <source>Complete Registration</source>
        <translation>Terminer l&apos;enregistrement</translation>
    </message>
    <message>
        <source>Select the Kestrin devices you wish to register:</source>
        <translation>Sélectionnez les appareils Kestrin à enregistrer&#xa0;:</translation>
    </message>
    <message>
        <source>Add a device...</source>
        <translation>Ajouter un appareil...</translation>
    </message>
    <message>
        <source>Display registered devices.</source>
        <translation>Afficher les appareils enregistrés.</translation>
    </message>
    <message>
        <source>Device Registration</source>
        <translation>Enregistrement des appareils</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Click to Cancel Print Job</source>
        <translation>Cliquez pour annuler l&apos;impression</translation>
    </message>
    <message>
        <source>Thank You for registering your Kestrin products.</source>
        <translation>Merci d&apos;avoir enregistré vos produits Kestrin.</translation>
    </message>
    <message>
        <source>Thank You!</source>
        <translation>Merci!</translation>
    </message>
    <message>
        <source>January</source>
        <translation>janvier</translation>
    </message>
    <message>
        <source>February</source>
        <translation>février</translation>
    </message>
    <message>
        <source>March</source>
        <translation>mars</translation>
    </message>
    <message>
        <source>April</source>
        <translation>avril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>juin</translation>
    </message>
    <message>
        <source>July</source>
        <translation>juillet</translation>
    </message>
    <message>
        <source>August</source>
        <translation>août</translation>
    </message>
    <message>
        <source>September</source>
        <translation>septembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>octobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>décembre</translation>
    </message>
    <message>
        <source>*Product Name:</source>
        <translation>*Produit&#xa0;:</translation>
    </message>
    <message>
        <source>*Kestrin Model No.:</source>
        <translation>*Modèle Kestrin&#xa0;:</translation>
    </message>
    <message>
        <source>*Product Serial No.:</source>
        <translation>*N° de série&#xa0;:</translation>
    </message>
    <message>
        <source>*Purchase Date:</source>
        <translation>*Date d&apos;achat&#xa0;:</translation>
    </message>
    <message>
        <source>* denotes required field</source>
        <translation>* Champ obligatoire</translation>
    </message>
    <message>
        <source>example model no.:</source>
        <translation>exemple de modèle&#xa0;:</translation>
    </message>
    <message>
        <source>Manual Device Registration</source>
        <translation>Enregistrement manuel d&apos;un appareil</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Your registration is being sent to %1 (%2).</source>
        <translation>Votre enregistrement est envoyé à %1 (%2).</translation>
    </message>
    <message>
        <source>Kestrin product registration</source>
        <translation>Enregistrement des produits Kestrin</translation>
    </message>
    <message>
        <source>Scripts are off in this browser: press the button to send the registration.</source>
        <translation>Les scripts sont désactivés dans ce navigateur&#xa0;: appuyez sur le bouton pour envoyer l&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Send registration</source>
        <translation>Envoyer l&apos;enregistrement</translation>
    </message>
    <message>
        <source>Enter no more than %1 characters.</source>
        <translation>Entrez au plus %1 caractères.</translation>
    </message>
    <message>
        <source>month</source>
        <translation>mois</translation>
    </message>
    <message>
        <source>day</source>
        <translation>jour</translation>
    </message>
    <message>
        <source>year</source>
        <translation>année</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Obligatoire</translation>
    </message>
    <message>
        <source>Maximum length: %1</source>
        <translation>Longueur maximale&#xa0;: %1</translation>
    </message>
    <message>
        <source>What you entered could not be stored, so the registration was not sent.

Please try again, or choose Register Later.</source>
        <translation>Vos informations n&apos;ont pas pu être conservées : l&apos;enregistrement n&apos;a donc pas été envoyé.

Veuillez réessayer, ou choisir Plus tard.</translation>
    </message>
    <message>
        <source>What you entered could not be stored.</source>
        <translation>Vos informations n&apos;ont pas pu être conservées.</translation>
    </message>
    <message>
        <source>The stored registration data cannot be read, so the registration cannot be sent now.

Choose Back to try again, or Register Later.</source>
        <translation>Les données d&apos;enregistrement conservées ne peuvent pas être lues : l&apos;enregistrement ne peut pas être envoyé maintenant.

Choisissez Précédent pour réessayer, ou Plus tard.</translation>
    </message>
    <message>
        <source>(This list cannot be read.)</source>
        <translation>(Cette liste ne peut pas être lue.)</translation>
    </message>
    <message>
        <source>The registration was sent, but it could not be noted as done: the same products may be offered for registration again.</source>
        <translation>L&apos;enregistrement a été envoyé, mais n&apos;a pas pu être noté comme fait : les mêmes produits pourront vous être proposés à nouveau.</translation>
    </message>
    <message>
        <source>Waiting for the registration data...</source>
        <translation>En attente des données d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>The print service does not answer, so the form cannot be printed now.

Please try again later, or choose another way to register.</source>
        <translation>Le service d&apos;impression ne répond pas : le formulaire ne peut pas être imprimé maintenant.

Veuillez réessayer plus tard, ou choisir un autre moyen d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Waiting for the print service...</source>
        <translation>En attente du service d&apos;impression...</translation>
    </message>
    <message>
        <source>1 Kestrin product waits to be registered</source>
        <translation>1 produit Kestrin attend d&apos;être enregistré</translation>
    </message>
    <message>
        <source>%1 Kestrin products wait to be registered</source>
        <translation>%1 produits Kestrin attendent d&apos;être enregistrés</translation>
    </message>
    <message>
        <source>Products installed on this computer can be registered now with the Kestrin registration wizard.</source>
        <translation>Des produits installés sur cet ordinateur peuvent être enregistrés dès maintenant avec l&apos;assistant d&apos;enregistrement Kestrin.</translation>
    </message>
    <message>
        <source>Register now</source>
        <translation>Enregistrer maintenant</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>%1 (unavailable)</source>
        <translation>%1 (indisponible)</translation>
    </message>
    <message>
        <source>Refused: the box is full</source>
        <translation>Refusé : la zone est pleine</translation>
    </message>
    <message>
        <source>Refused: at most one character</source>
        <translation>Refusé : au plus un caractère</translation>
    </message>
    <message>
        <source>Refused: at most %1 characters</source>
        <translation>Refusé : au plus %1 caractères</translation>
    </message>
</context>
</TS>
