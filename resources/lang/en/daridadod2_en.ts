<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="103">
        <extracomment>Message box: the network could not be started at start-up</extracomment>
        <source>DarIdadod2 could not start its network connections and will close.</source>
        <translation>DarIdadod2 could not start its network connections and will close.</translation>
    </message>
    <message id="104">
        <extracomment>Tray icon tooltip, first line</extracomment>
        <source>DarIdadod2 - phone remote control</source>
        <translation>DarIdadod2 - phone remote control</translation>
    </message>
    <message id="106">
        <extracomment>Pack record: the font of every window (a font family installed on the system)</extracomment>
        <source>DejaVu Sans</source>
        <translation>DejaVu Sans</translation>
    </message>
    <message id="107">
        <extracomment>Pack record: the font on older systems; normally the same as 106</extracomment>
        <source>DejaVu Sans</source>
        <translation>DejaVu Sans</translation>
    </message>
    <message id="112">
        <extracomment>Main window tab label</extracomment>
        <source>Pairing</source>
        <translation>Pairing</translation>
    </message>
    <message id="113">
        <extracomment>Main window tab label</extracomment>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="114">
        <extracomment>Main window tab label</extracomment>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="115">
        <extracomment>Main window tab label</extracomment>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="116">
        <extracomment>Settings: grey hint inside the empty fixed-code box</extracomment>
        <source>4 digits</source>
        <translation>4 digits</translation>
    </message>
    <message id="118">
        <extracomment>Settings: section label</extracomment>
        <source>Start-up</source>
        <translation>Start-up</translation>
    </message>
    <message id="119">
        <extracomment>Settings: section label</extracomment>
        <source>Security</source>
        <translation>Security</translation>
    </message>
    <message id="120">
        <extracomment>Settings: section label</extracomment>
        <source>Player folders</source>
        <translation>Player folders</translation>
    </message>
    <message id="121">
        <extracomment>Settings: section label</extracomment>
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message id="122">
        <extracomment>Settings: check box</extracomment>
        <source>Start DarIdadod2 when I log in</source>
        <translation>Start DarIdadod2 when I log in</translation>
    </message>
    <message id="123">
        <extracomment>Settings: check box</extracomment>
        <source>Ask for the code only on new phones</source>
        <translation>Ask for the code only on new phones</translation>
    </message>
    <message id="124">
        <extracomment>Settings: check box, followed by the code box</extracomment>
        <source>Always use this code:</source>
        <translation>Always use this code:</translation>
    </message>
    <message id="125">
        <extracomment>Settings: small hint below the code options</extracomment>
        <source>A fixed code never changes. Choose one others cannot guess.</source>
        <translation>A fixed code never changes. Choose one others cannot guess.</translation>
    </message>
    <message id="126">
        <extracomment>Settings: radio group title</extracomment>
        <source>Video player</source>
        <translation>Video player</translation>
    </message>
    <message id="127">
        <extracomment>Settings: radio group title</extracomment>
        <source>Music player</source>
        <translation>Music player</translation>
    </message>
    <message id="128">
        <extracomment>Settings: radio option</extracomment>
        <source>Open the last folder used</source>
        <translation>Open the last folder used</translation>
    </message>
    <message id="129">
        <extracomment>Settings: radio option, followed by a folder box</extracomment>
        <source>Open this folder:</source>
        <translation>Open this folder:</translation>
    </message>
    <message id="130">
        <extracomment>Settings: small hint beside the port box</extracomment>
        <source>Phones on your network find this PC on this port (1024-49151).</source>
        <translation>Phones on your network find this PC on this port (1024-49151).</translation>
    </message>
    <message id="132">
        <extracomment>Button</extracomment>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="134">
        <extracomment>Pairing tab: how to connect</extracomment>
        <source>Open the DarIdadod2 app on your phone and choose this PC. Away from home? Request a pairing key and type it in the app.</source>
        <translation>Open the DarIdadod2 app on your phone and choose this PC. Away from home? Request a pairing key and type it in the app.</translation>
    </message>
    <message id="135">
        <extracomment>Pairing tab: button</extracomment>
        <source>Request pairing key</source>
        <translation>Request pairing key</translation>
    </message>
    <message id="137">
        <extracomment>Pairing key page: button after the key expired</extracomment>
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message id="138">
        <extracomment>Pairing tab: below the name of the connected phone</extracomment>
        <source>is connected to this PC.</source>
        <translation>is connected to this PC.</translation>
    </message>
    <message id="139">
        <extracomment>Status bar label, followed by " :"</extracomment>
        <source>Phone</source>
        <translation>Phone</translation>
    </message>
    <message id="140">
        <extracomment>Status bar: no phone connected</extracomment>
        <source>Not connected</source>
        <translation>Not connected</translation>
    </message>
    <message id="141">
        <extracomment>Authorisation code window</extracomment>
        <source>Type this code in the app on your phone to let it connect.</source>
        <translation>Type this code in the app on your phone to let it connect.</translation>
    </message>
    <message id="144">
        <extracomment>Settings: folder picker title</extracomment>
        <source>Choose the folder the video player opens</source>
        <translation>Choose the folder the video player opens</translation>
    </message>
    <message id="145">
        <extracomment>Settings: folder picker title</extracomment>
        <source>Choose the folder the music player opens</source>
        <translation>Choose the folder the music player opens</translation>
    </message>
    <message id="146">
        <extracomment>Settings: message box</extracomment>
        <source>The fixed code must have 4 digits.</source>
        <translation>The fixed code must have 4 digits.</translation>
    </message>
    <message id="147">
        <extracomment>Settings: message box</extracomment>
        <source>This folder does not exist. Choose an existing folder.</source>
        <translation>This folder does not exist. Choose an existing folder.</translation>
    </message>
    <message id="148">
        <extracomment>Settings: message box</extracomment>
        <source>Enter a port number from 1024 to 49151.</source>
        <translation>Enter a port number from 1024 to 49151.</translation>
    </message>
    <message id="149">
        <extracomment>Title of error messages</extracomment>
        <source>DarIdadod2</source>
        <translation>DarIdadod2</translation>
    </message>
    <message id="150">
        <extracomment>Help tab: card title</extracomment>
        <source>Usage guide</source>
        <translation>Usage guide</translation>
    </message>
    <message id="151">
        <extracomment>Help tab: card description</extracomment>
        <source>How to connect your phone and what it can do.</source>
        <translation>How to connect your phone and what it can do.</translation>
    </message>
    <message id="152">
        <extracomment>Help tab: card title</extracomment>
        <source>Tutorial</source>
        <translation>Tutorial</translation>
    </message>
    <message id="153">
        <extracomment>Help tab: card description</extracomment>
        <source>A short tour, from pairing to the remote.</source>
        <translation>A short tour, from pairing to the remote.</translation>
    </message>
    <message id="154">
        <extracomment>Help tab: card title</extracomment>
        <source>Home page</source>
        <translation>Home page</translation>
    </message>
    <message id="155">
        <extracomment>Help tab: card description</extracomment>
        <source>News, updates and help for DarIdadod2.</source>
        <translation>News, updates and help for DarIdadod2.</translation>
    </message>
    <message id="156">
        <extracomment>About tab: before the version number</extracomment>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message id="157">
        <extracomment>About tab: button</extracomment>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="158">
        <extracomment>About tab: update status</extracomment>
        <source>You have the latest version.</source>
        <translation>You have the latest version.</translation>
    </message>
    <message id="159">
        <extracomment>About tab: below the store buttons</extracomment>
        <source>Get the DarIdadod2 app for your phone from its app store.</source>
        <translation>Get the DarIdadod2 app for your phone from its app store.</translation>
    </message>
    <message id="160">
        <extracomment>Power window: execute button</extracomment>
        <source>Power off now</source>
        <translation>Power off now</translation>
    </message>
    <message id="161">
        <extracomment>Power window: execute button</extracomment>
        <source>Restart now</source>
        <translation>Restart now</translation>
    </message>
    <message id="162">
        <extracomment>Power window: execute button</extracomment>
        <source>Sleep now</source>
        <translation>Sleep now</translation>
    </message>
    <message id="163">
        <extracomment>Power window: heading</extracomment>
        <source>Power off</source>
        <translation>Power off</translation>
    </message>
    <message id="164">
        <extracomment>Power window: heading</extracomment>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message id="165">
        <extracomment>Power window: heading</extracomment>
        <source>Sleep</source>
        <translation>Sleep</translation>
    </message>
    <message id="166">
        <extracomment>Power window: two lines, split at the line break</extracomment>
        <source>Your phone asked to power off this PC.
It powers off when the count reaches zero.</source>
        <translation>Your phone asked to power off this PC.
It powers off when the count reaches zero.</translation>
    </message>
    <message id="167">
        <extracomment>Power window: two lines, split at the line break</extracomment>
        <source>Your phone asked to restart this PC.
It restarts when the count reaches zero.</source>
        <translation>Your phone asked to restart this PC.
It restarts when the count reaches zero.</translation>
    </message>
    <message id="168">
        <extracomment>Power window: two lines, split at the line break</extracomment>
        <source>Your phone asked to put this PC to sleep.
It sleeps when the count reaches zero.</source>
        <translation>Your phone asked to put this PC to sleep.
It sleeps when the count reaches zero.</translation>
    </message>
    <message id="169">
        <extracomment>Pairing tab: while the relay server is not reached</extracomment>
        <source>Connecting to the relay server... Phones on your network can connect already.</source>
        <translation>Connecting to the relay server... Phones on your network can connect already.</translation>
    </message>
    <message id="170">
        <extracomment>Settings: message box</extracomment>
        <source>Another program uses this port. Choose another one.</source>
        <translation>Another program uses this port. Choose another one.</translation>
    </message>
    <message id="171">
        <extracomment>Button</extracomment>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="172">
        <extracomment>Message box; the error code follows in brackets</extracomment>
        <source>DarIdadod2 could not start.</source>
        <translation>DarIdadod2 could not start.</translation>
    </message>
    <message id="174">
        <extracomment>Button</extracomment>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="175">
        <extracomment>Button</extracomment>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="176">
        <extracomment>About tab: update status</extracomment>
        <source>Checking for updates...</source>
        <translation>Checking for updates...</translation>
    </message>
    <message id="177">
        <extracomment>About tab: update status</extracomment>
        <source>Could not check for updates.</source>
        <translation>Could not check for updates.</translation>
    </message>
    <message id="180">
        <extracomment>Message box</extracomment>
        <source>The updater could not be started.</source>
        <translation>The updater could not be started.</translation>
    </message>
    <message id="181">
        <extracomment>Pairing tab: button</extracomment>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message id="183">
        <extracomment>Authorisation code window: small line</extracomment>
        <source>Not your phone? Press Cancel.</source>
        <translation>Not your phone? Press Cancel.</translation>
    </message>
    <message id="184">
        <extracomment>Pairing key page title (colour markup: &lt;text color='0xRRGGBB'&gt; starts a colour, &lt;ln&gt; a new line)</extracomment>
        <source>Type this &lt;text color='0xff7701'&gt;pairing key&lt;text color='0x666666'&gt; in the app&lt;ln&gt;&lt;text color='0x666666'&gt;on your phone</source>
        <translation>Type this &lt;text color='0xff7701'&gt;pairing key&lt;text color='0x666666'&gt; in the app&lt;ln&gt;&lt;text color='0x666666'&gt;on your phone</translation>
    </message>
    <message id="186">
        <extracomment>Pairing key page, while the key is valid (colour markup)</extracomment>
        <source>The key works &lt;text color='0xff7701'&gt;until the time runs out&lt;text color='0x666666'&gt;.&lt;ln&gt;&lt;text color='0x666666'&gt;Cancel it when you no longer need it.</source>
        <translation>The key works &lt;text color='0xff7701'&gt;until the time runs out&lt;text color='0x666666'&gt;.&lt;ln&gt;&lt;text color='0x666666'&gt;Cancel it when you no longer need it.</translation>
    </message>
    <message id="188">
        <extracomment>Pairing key page, after the key expired (colour markup)</extracomment>
        <source>&lt;text color='0xff7701'&gt;This key has expired.&lt;ln&gt;&lt;text color='0x666666'&gt;Press Try again for a new key.</source>
        <translation>&lt;text color='0xff7701'&gt;This key has expired.&lt;ln&gt;&lt;text color='0x666666'&gt;Press Try again for a new key.</translation>
    </message>
    <message id="189">
        <extracomment>Authorisation code window: title</extracomment>
        <source>A phone wants to connect</source>
        <translation>A phone wants to connect</translation>
    </message>
    <message id="190">
        <extracomment>Pack record: font character set (1 default, 129 Korean)</extracomment>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message id="191">
        <extracomment>Tray icon tooltip, second line: label before the PC name</extracomment>
        <source>PC name</source>
        <translation>PC name</translation>
    </message>
    <message id="194">
        <extracomment>Tutorial: button on the last page</extracomment>
        <source>Get started</source>
        <translation>Get started</translation>
    </message>
    <message id="195">
        <extracomment>Message box: the discovery port could not be rebound</extracomment>
        <source>The discovery port could not be changed: another program may be using it. The old port stays in use.</source>
        <translation>The discovery port could not be changed: another program may be using it. The old port stays in use.</translation>
    </message>
    <message id="196">
        <extracomment>Message box: an update is required (OK button)</extracomment>
        <source>This version of DarIdadod2 can no longer be used. Press OK to install the update.</source>
        <translation>This version of DarIdadod2 can no longer be used. Press OK to install the update.</translation>
    </message>
    <message id="197">
        <extracomment>Address of the usage guide (@DOCS@ is the documentation folder)</extracomment>
        <source>file://@DOCS@/running.md</source>
        <translation>file://@DOCS@/running.md</translation>
    </message>
    <message id="198">
        <extracomment>Address of the home page (@DOCS@ is the documentation folder)</extracomment>
        <source>file://@DOCS@/README.md</source>
        <translation>file://@DOCS@/README.md</translation>
    </message>
    <message id="199">
        <extracomment>Main window title; title of update messages</extracomment>
        <source>DarIdadod2</source>
        <translation>DarIdadod2</translation>
    </message>
    <message id="200">
        <extracomment>Address of the phone app in one app store; empty while there is none</extracomment>
        <source></source>
        <translation></translation>
    </message>
    <message id="201">
        <extracomment>Address of the phone app in the other app store; empty while there is none</extracomment>
        <source></source>
        <translation></translation>
    </message>
    <message id="203">
        <extracomment>Message box: an update is available (Yes and No buttons)</extracomment>
        <source>A new version of DarIdadod2 is available. Install it now?</source>
        <translation>A new version of DarIdadod2 is available. Install it now?</translation>
    </message>
    <message id="205">
        <extracomment>Settings: section label</extracomment>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="213">
        <extracomment>Pack record: language code</extracomment>
        <source>en</source>
        <translation>en</translation>
    </message>
    <message id="215">
        <extracomment>Pack record: the language's own name, shown in menus</extracomment>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="216">
        <extracomment>Tray menu item</extracomment>
        <source>Open DarIdadod2</source>
        <translation>Open DarIdadod2</translation>
    </message>
    <message id="217">
        <extracomment>Tray menu item</extracomment>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message id="218">
        <extracomment>Tray menu: language submenu</extracomment>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="219">
        <extracomment>Pack record: primary language number (9 English, 18 Korean)</extracomment>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message id="220">
        <extracomment>Pack record: the name stored for the chosen language</extracomment>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="222">
        <extracomment>Bar on the Pairing tab inviting to get the phone app</extracomment>
        <source>Get the DarIdadod2 app and use your phone as a remote for this PC.</source>
        <translation>Get the DarIdadod2 app and use your phone as a remote for this PC.</translation>
    </message>
    <message id="230">
        <extracomment>Authorisation code window, instead of text 141 while wrong codes pause pairing; the countdown above shows the time left</extracomment>
        <source>Too many wrong codes were typed. Pairing resumes when the time runs out.</source>
        <translation>Too many wrong codes were typed. Pairing resumes when the time runs out.</translation>
    </message>
    <message id="231">
        <extracomment>Message box when the main window is closed on a desktop without a tray: Yes keeps the companion running without a window, No ends it</extracomment>
        <source>Keep DarIdadod2 running in the background? Phones can still connect; start DarIdadod2 again to open this window.</source>
        <translation>Keep DarIdadod2 running in the background? Phones can still connect; start DarIdadod2 again to open this window.</translation>
    </message>
</context>
</TS>
