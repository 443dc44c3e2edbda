// Resource ids of the configuration window's network tabs (Network, Port
// Mapping, Access Control) and the service browser of the port-mapping
// dialog (templates and strings in NetworkPages.rc). Included by resource.h.
#pragma once

// Code that creates these pages and the templates in NetworkPages.rc agree on these numbers by
// both taking this header. A dialog id only has to be unique among dialog resources, so 140 can
// also be the string IDS_PROGRESS_UPLOADING and 141 the string IDS_CONFIG_TITLE.
#define IDD_NETWORK_PAGE                140
#define IDD_ACCESS_CONTROL_PAGE         141
#define IDD_PORT_MAPPING_PAGE           155
#define IDD_SERVICE_BROWSER             165

// Network page (140)
#define IDC_NET_DEFAULT_HOST            1018
#define IDC_NET_SHARE_ADDRESS           1030
#define IDC_NET_SHARE_RANGE             1031
#define IDC_NET_DISTRIBUTE              1069
#define IDC_NET_RANGE_BEGIN             1070
#define IDC_NET_RANGE_END               1071
#define IDC_NET_LEASE                   1072
#define IDC_NET_LEASE_UNIT              1073
#define IDC_NET_RANGE_LIST              1074
#define IDC_NET_SHARE_LABEL             1121
#define IDC_NET_BEGIN_LABEL             1122
#define IDC_NET_END_LABEL               1123
#define IDC_NET_LEASE_LABEL             1124
#define IDC_NET_MESSAGE_LABEL           1125
#define IDC_NET_LDAP_LABEL              1126
#define IDC_NET_EXPLANATION             1133
#define IDC_NET_MESSAGE                 1159
#define IDC_NET_LDAP                    1160
#define IDC_NET_HOST_BYTE               1182
#define IDC_NET_HOST_PREFIX             1333

// Port mapping page (155)
#define IDC_PMP_REMOVE                  1041
#define IDC_PMP_ADD                     1050
#define IDC_PMP_EDIT                    1051
#define IDC_PMP_LIST                    1053
#define IDC_PMP_IMPORT                  1146
#define IDC_PMP_EXPORT                  1147
#define IDC_PMP_REVERT                  1148

// Access control page (141)
#define IDC_ACL_ADD                     1017
#define IDC_ACL_EDIT                    1018
#define IDC_ACL_LIST                    1031
#define IDC_ACL_REMOVE                  1032
#define IDC_ACL_IMPORT                  1034
#define IDC_ACL_EXPORT                  1035
#define IDC_ACL_REVERT                  1036
#define IDC_ACL_PARENTAL                1181

// Service browser (165)
#define IDC_SB_TYPE                     1279
#define IDC_SB_LIST                     1280
// The list's caption (our own, 7100-7399)
#define IDC_SB_LABEL                    7100

// Strings
#define IDS_NET_EXPLAIN_BRIDGE          119
#define IDS_NET_EXPLAIN_NAT             120
#define IDS_NET_EXPLAIN_RANGE           121
#define IDS_PM_COLUMN_PUBLIC_PORT       122
#define IDS_PM_COLUMN_PRIVATE_PORT      123
#define IDS_PM_COLUMN_PRIVATE_ADDRESS   124
#define IDS_AC_COLUMN_ID                128
#define IDS_AC_COLUMN_DESCRIPTION       129
#define IDS_LIST_FILE_FILTER            130
#define IDS_LIST_FILE_EXTENSION         131
#define IDS_AC_FILE_NAME                132
#define IDS_AC_WRITE_FAILED             133
#define IDS_LEASE_TOO_SHORT             159
#define IDS_LEASE_NOT_NUMBER            167
#define IDS_PM_WRITE_FAILED             172
#define IDS_AC_READ_FAILED              173
#define IDS_PM_FILE_NAME                174
#define IDS_PM_READ_FAILED              175
#define IDS_DEFAULT_HOST_RANGE          284
#define IDS_AC_TOO_MANY                 289
#define IDS_AC_IMPORT_CAP               298
#define IDS_PM_IMPORT_CAP               305
// The titles of the list-entry dialogs, by what they do.
#define IDS_ADD_PORT_MAPPING_TITLE      9680
#define IDS_EDIT_ENTRY_TITLE            9681
